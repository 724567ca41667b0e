// ---- checks, as the command-line tool makes them -------------------------

// A whole decimal number up to max, or null.
function parseWhole(text, max) {
  const trimmed = text.trim();
  if (!/^[0-9]+$/.test(trimmed)) return null;
  const value = Number(trimmed);
  return value <= max ? value : null;
}

function setFieldError(inputs, errorElement, text) {
  errorElement.textContent = text;
  for (const input of inputs) {
    if (text) input.setAttribute('aria-invalid', 'true');
    else input.removeAttribute('aria-invalid');
  }
}

function stringMode() {
  return $('mode-string').checked;
}

// The request of the page's inputs, or null after showing what is wrong.
function readRequest() {
  const errors = [];
  let firstInvalid = null;
  const fail = (input, text) => {
    errors.push(text);
    if (!firstInvalid) firstInvalid = input;
  };

  const lengthInput = $('length');
  const length = parseWhole(lengthInput.value, MaxLength);
  let lengthError = '';
  if (length === null || length < MinLength) {
    lengthError = t('文字数は %1 から %2 までの整数で入力してください。', MinLength, MaxLength);
    fail(lengthInput, lengthError);
  }
  setFieldError([lengthInput], $('length-error'), lengthError);

  const listInput = $('char-list');
  listInput.value = listDisplay(listFieldText());
  let listError = '';
  if (listInput.value.replace(/[\r\n]/g, '') === '') {
    listError = t('文字リストが空のため、パスワードを生成できません。文字リストに文字を入力してください。');
    fail(listInput, listError);
  }
  setFieldError([listInput], $('char-list-error'), listError);

  const rulesInput = $('site-rules');
  let rulesError = '';
  if (hasRules()) {
    rulesError = readRules() || '';
    const min = engine.tovrik_rules_min_length();
    const max = engine.tovrik_rules_max_length();
    if (!rulesError && min > max) {
      rulesError = t('ルールが認める文字数は %1 から %2 までの範囲にありません。', MinLength, MaxLength);
    } else if (!rulesError && length !== null && (length < min || length > max)) {
      rulesError = t('ルールが認める文字数は %1 から %2 までです。文字数をこの範囲にしてください。', min, max);
    } else if (!rulesError && !listError) {
      writeText(Field.listText, listFieldText());
      const conflict = engine.tovrik_rules_check_list();
      const rule = readOutput(engine.tovrik_output_length());
      if (conflict === 1) rulesError = t('文字リストにルール「%1」にない文字があります。', rule);
      if (conflict === 2) rulesError = t('文字リストにルール「%1」の文字がありません。', rule);
    }
    if (rulesError) fail(rulesInput, rulesError);
  }
  setFieldError([rulesInput], $('site-rules-error'), rulesError);

  const numbers = [];
  const badNumbers = [];
  const largeNumbers = [];
  // The numbers count only in numeric mode, as --numbers only with it.
  seedNumbers.forEach((input, i) => {
    const value = stringMode() ? 0 : parseWhole(input.value, MaxSeedNumber);
    if (value === null) badNumbers.push(i + 1);
    else if (value > WindowMaxSeedNumber) largeNumbers.push(i + 1);
    numbers.push(value === null ? 0 : value);
    if (value === null) input.setAttribute('aria-invalid', 'true');
    else input.removeAttribute('aria-invalid');
  });
  let numbersError = '';
  if (badNumbers.length) {
    numbersError = t('数字 %1: 0 から %2 までの整数を入力してください。',
                     badNumbers.join(t('、')), MaxSeedNumber);
    fail(seedNumbers[badNumbers[0] - 1], numbersError);
  }
  $('seed-numbers-error').textContent = numbersError;
  $('seed-numbers-note').textContent = largeNumbers.length && !badNumbers.length
    ? t('数字 %1 は %2 を超えています。このまま生成しますが、ウィンドウで入力できるのは %2 までです。',
        largeNumbers.join(t('、')), WindowMaxSeedNumber)
    : '';

  message.textContent = errors.join('\n');
  if (errors.length) {
    firstInvalid.focus();
    return null;
  }
  return {
    ownerName: $('owner-name').value,
    ownerKey: $('owner-key').value,
    stringSeedMode: stringMode(),
    seedText: $('seed-text').value,
    seedNumbers: numbers,
    complexity: $('complexity').checked || (hasRules() && engine.tovrik_rules_complexity() === 1),
    charList: listFieldText(),
    length,
  };
}
