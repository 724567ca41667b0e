// ---- the owner key's fingerprint ---------------------------------------

// The code that the window and the command line show for the same key;
// empty for an empty key.
function keyFingerprint(key) {
  writeText(Field.ownerKey, key);
  return readOutput(engine.tovrik_fingerprint());
}

// Shown as the key is typed, and said digit by digit with the key field.
function showFingerprint() {
  const code = engine ? keyFingerprint($('owner-key').value) : '';
  const caption = t('キーの指紋');
  $('key-fingerprint-shown').textContent = code ? `${caption}: ${code}` : '';
  $('key-fingerprint-spoken').textContent =
    code ? `${caption} ${code.replace(/\D/g, '').split('').join(' ')}` : '';
}
