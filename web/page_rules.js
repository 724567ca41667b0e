// ---- a site's rules ------------------------------------------------------

// What the engine says of a refused rules text, by its problem number.
const RulesProblems = [
  '',
  'ここにはルール (minlength、maxlength、max-consecutive、required、allowed) が来るはずです',
  '不明なルールです。ルールは minlength、maxlength、max-consecutive、required、allowed です',
  'ルール名のすぐ後に「:」が必要です',
  'この前でルールを「;」で終える必要があります',
  'このルールには整数を指定します',
  '数が大きすぎます',
  '1 以上の数を指定します',
  'minlength が maxlength を超えています',
  'ここには文字クラス (upper、lower、digit、special、ascii-printable、unicode、[...]) が来るはずです',
  '不明な文字クラスです。文字クラスは upper、lower、digit、special、ascii-printable、unicode、[...] です',
  'この「[」を閉じる「]」がありません',
  '[ ] の中の「-」は最初か最後に置きます',
  '[ ] の中には ASCII の表示可能な文字だけを書けます',
];
// What to change when a rule keeps failing, by BrokenRule::Kind.
const RulesAdvice = [
  'ルールが認める文字数にしてください。',
  'ルールが認める文字数にしてください。',
  'ルールの文字をリストにするには、ルールを入力し直してください。',
  '文字数を増やすか複雑性をオンにすると、満たしやすくなります。',
  '文字数を減らすか文字の多いリストにすると、同じ文字の連続が減ります。',
];

function rulesText() {
  return $('site-rules').value;
}

// Reads the rules field into the engine: null when it holds rules (or
// nothing), else the message that says where and why it is refused.
function readRules() {
  writeText(Field.rulesText, rulesText());
  const problem = engine.tovrik_rules();
  if (!problem) return null;
  return t('パスワードルールの %1 文字目: %2。', engine.tovrik_rules_column(),
           t(RulesProblems[problem] || 'ルールを読めません'));
}

function hasRules() {
  return rulesText().trim() !== '';
}

// Whether the user typed a length of their own; the rules bring it into
// their range, and use 16 otherwise, as tovrik-gen without --length.
let lengthTyped = false;
// The rules text that last chose the inputs.
let takenRules = '';

// Pasted rules choose the list, the length and complexity, which the
// fields then show; what the user changes after that is checked against
// the rules when generating.
function takeRules() {
  takenRules = rulesText();
  const error = hasRules() ? readRules() : null;
  setFieldError([$('site-rules')], $('site-rules-error'), error || '');
  if (error || !hasRules()) return;
  const typed = lengthTyped ? parseWhole($('length').value, MaxLength) : null;
  const length = engine.tovrik_rules_length(typed || 0);
  if (length) $('length').value = String(length);
  $('char-list').value = readOutput(engine.tovrik_rules_list_display());
  $('complexity').checked = engine.tovrik_rules_complexity() === 1;
}
