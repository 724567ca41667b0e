#include "engine/key_fingerprint.h"

#include <gtest/gtest.h>

#include "engine/generate.h"

namespace {

// Fixed once, from an implementation of its own on Python's hashlib: a
// change of the code would make every user's fingerprint disagree with the
// one they noted. The command-line and web-page tests use the same rows.
struct FingerprintCase {
    const char16_t* key;
    const char16_t* fingerprint;
};

const FingerprintCase FingerprintCases[] = {
    {u"", u"150-553"},
    {u"a", u"788-022"},
    {u"b", u"080-422"},
    {u"correct horse battery staple", u"532-335"},
    {u"correct horse battery stapke", u"001-492"},
    {u"\u3072\u307F\u3064\u306E\u9375", u"142-541"}, // ひみつの鍵
    {u"k7pm-2xqe-9dzt-wf4h-c8nr", u"209-150"},
    // U+3000 hashes as a zero byte; the surrogate pair as its two units.
    {u"\u9375\u3000key\U0001F511", u"325-299"},
};

TEST(KeyFingerprint, FixedCodes)
{
    for (const FingerprintCase& c : FingerprintCases)
        EXPECT_EQ(ownerKeyFingerprint(c.key), c.fingerprint) << testing::PrintToString(c.key);
}

// The passwords take only the low byte of each unit of the key, and so does
// the code: keys that give the same passwords give the same code.
TEST(KeyFingerprint, FollowsWhatThePasswordsTakeOfTheKey)
{
    const std::u16string pairs[][2] = {
        {u"BDF", u"\u3042\u3044\u3046"}, // あいう
        {u"A", u"\u0141"},
        {std::u16string(u"x\u0000y", 3), u"x\u3000y"},
    };
    for (const auto& pair : pairs) {
        EXPECT_EQ(ownerKeyFingerprint(pair[0]), ownerKeyFingerprint(pair[1]));
        GenerationRequest a;
        a.charList = u"abcdef0123";
        a.ownerKey = pair[0];
        GenerationRequest b = a;
        b.ownerKey = pair[1];
        EXPECT_EQ(GeneratePasswords(a), GeneratePasswords(b));
    }
    // One changed or added character, or a swap, changes it.
    const std::u16string key = u"correct horse battery staple";
    for (const std::u16string other :
         {u"correct horse battery stapl", u"correct horse battery staplee",
          u"Correct horse battery staple", u"correct hrose battery staple"})
        EXPECT_NE(ownerKeyFingerprint(other), ownerKeyFingerprint(key))
            << testing::PrintToString(other);
}

TEST(KeyFingerprint, SpokenDigitByDigit)
{
    EXPECT_EQ(spokenFingerprint(u"080-422"), u"0 8 0 4 2 2");
    EXPECT_EQ(spokenFingerprint(u""), u"");
}

} // namespace
