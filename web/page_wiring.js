// ---- wiring ------------------------------------------------------------

function followSeedMode() {
  const string = stringMode();
  $('seed-text').disabled = !string;
  for (const input of seedNumbers) input.disabled = string;
}

function generateSafely() {
  try {
    generate();
  } catch (error) {
    clearResults();
    message.textContent = t('パスワードを生成できませんでした (%1)。', error.message);
  }
}

form.addEventListener('submit', (event) => {
  event.preventDefault();
  if (engine) generateSafely();
});
$('mode-string').addEventListener('change', followSeedMode);
$('mode-numeric').addEventListener('change', followSeedMode);
$('owner-key').addEventListener('input', showFingerprint);
$('owner-key').addEventListener('change', showFingerprint);
$('show-key').addEventListener('change', () => {
  $('owner-key').type = $('show-key').checked ? 'text' : 'password';
});
$('site-rules').addEventListener('change', () => {
  if (engine) takeRules();
});
$('length').addEventListener('input', () => {
  lengthTyped = true;
});
$('char-list').addEventListener('change', () => {
  if (engine) $('char-list').value = listDisplay(listFieldText());
});
// As the window's spread button: a new count generates again.
$('spread').addEventListener('change', () => {
  if (engine && shownLevel >= 0) generateSafely();
});
reportButton.addEventListener('click', () => {
  if (shownLevel >= 0) copyText(reportText(), t('レポートをコピーしました。'));
});

followSeedMode();
loadEngine().then((exports) => {
  engine = exports;
  $('char-list').value = readOutput(engine.tovrik_default_list_display());
  globalThis.tovrikEngine = Object.freeze({ generatePasswords, keyFingerprint });
  generateButton.disabled = false;
  showFingerprint();
}, (error) => {
  message.textContent = t('このブラウザではパスワードを生成できません (%1)。', error.message);
});
