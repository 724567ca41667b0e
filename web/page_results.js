// ---- results ---------------------------------------------------------

let shownLevel = -1; // the spread level of the shown results; -1: none

function clearResults() {
  for (const { item, text, mark } of passwordItems) {
    text.textContent = '';
    mark.textContent = '';
    item.classList.remove('fits');
    item.hidden = true;
  }
  $('rules-status').textContent = '';
  shownLevel = -1;
  reportButton.disabled = true;
}

function generate() {
  copyStatus.textContent = '';
  // Rules typed and submitted with Enter choose the inputs first.
  if (rulesText() !== takenRules) takeRules();
  const request = readRequest();
  if (!request) {
    clearResults();
    return;
  }
  const passwords = generatePasswords(request);
  if (!passwords) {
    clearResults();
    return;
  }
  const level = Number($('spread').value);
  const shown = 1 << level;
  passwordItems.forEach(({ item, text }, i) => {
    text.textContent = i < shown ? passwords[i] : '';
    item.hidden = i >= shown;
  });
  shownLevel = level;
  reportButton.disabled = false;
  if (hasRules()) markFitting();
}

// Marks the candidates that fit the rules, and says which do among all
// sixteen (the first is tovrik-gen's pick), or why none does.
function markFitting() {
  const fitting = [];
  passwordItems.forEach(({ item, mark }, i) => {
    const fits = engine.tovrik_fits(i + 1) === 1;
    if (fits) fitting.push(i + 1);
    mark.textContent = fits && !item.hidden ? t('適合') : '';
    item.classList.toggle('fits', fits && !item.hidden);
  });
  if (fitting.length) {
    $('rules-status').textContent = t('ルールに合う候補: %1 (最初の候補は %2)',
                                      fitting.join(t('、')), fitting[0]);
    return;
  }
  const count = engine.tovrik_rules_most_broken();
  const rule = readOutput(engine.tovrik_output_length());
  $('rules-status').textContent =
    t('%1 個の候補のどれもルールに合いません。最も多く満たされなかったのは「%2」です (%1 個中 %3 個)。',
      PasswordCount, rule, count) + ' ' + t(RulesAdvice[engine.tovrik_rules_broken_kind()] || '');
}

function reportText() {
  const now = new Date();
  const length = engine.tovrik_report(shownLevel, now.getFullYear(), now.getMonth() + 1,
                                      now.getDate(), now.getHours(), now.getMinutes(),
                                      now.getSeconds());
  return readOutput(length);
}
