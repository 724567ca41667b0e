'use strict';
(() => {
  const PasswordCount = 16;
  const SeedNumberCount = 7;
  const MinLength = 4;
  const MaxLength = 99;
  const MaxSeedNumber = 4294967295;
  // The window's number edits take no more than this.
  const WindowMaxSeedNumber = 99999;
  const Field = { ownerName: 0, ownerKey: 1, seedText: 2, listText: 3, rulesText: 4 };

  const $ = (id) => document.getElementById(id);

  // The page speaks Japanese to a browser whose first language is Japanese
  // and English to every other, as the window does. A text is looked up by
  // its Japanese; %1, %2 ... stand for the arguments.
  const firstLanguage = (navigator.languages && navigator.languages[0]) || navigator.language || 'ja';
  const english = !/^ja(-|$)/i.test(firstLanguage);
  const texts = english ? JSON.parse($('texts-en').textContent) : {};
  const t = (text, ...args) =>
    (texts[text] ?? text).replace(/%([1-9])/g, (marker, n) => String(args[n - 1]));
  if (english) {
    document.documentElement.lang = 'en';
    document.title = t(document.title);
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const text = node.nodeValue.trim();
      if (Object.hasOwn(texts, text)) node.nodeValue = node.nodeValue.replace(text, () => texts[text]);
    }
  }
  const form = $('inputs');
  const generateButton = $('generate');
  const reportButton = $('report');
  const message = $('message');
  const copyStatus = $('copy-status');
  const results = $('results');

  // Controls made here so that their ids follow one pattern.
  const seedNumbers = [];
  for (let k = 1; k <= SeedNumberCount; ++k) {
    const cell = document.createElement('div');
    const label = document.createElement('label');
    label.id = `seed-number-${k}-label`;
    label.htmlFor = `seed-number-${k}`;
    label.textContent = String(k);
    const input = document.createElement('input');
    input.id = `seed-number-${k}`;
    input.type = 'text';
    input.inputMode = 'numeric';
    input.autocomplete = 'off';
    input.value = '0';
    input.disabled = true;
    input.setAttribute('aria-labelledby', `mode-numeric-label seed-number-${k}-label`);
    input.setAttribute('aria-describedby', 'seed-numbers-error seed-numbers-note');
    cell.append(label, input);
    $('seed-numbers').append(cell);
    seedNumbers.push(input);
  }

  const passwordItems = [];
  for (let k = 1; k <= PasswordCount; ++k) {
    const item = document.createElement('li');
    item.hidden = true;
    const number = document.createElement('span');
    number.className = 'number';
    number.textContent = String(k);
    number.setAttribute('aria-hidden', 'true');
    const text = document.createElement('code');
    text.id = `password-${k}`;
    // Marks a candidate that fits the site's rules.
    const mark = document.createElement('span');
    mark.className = 'fit-mark';
    mark.id = `fits-${k}`;
    const copy = document.createElement('button');
    copy.type = 'button';
    copy.textContent = t('コピー');
    copy.setAttribute('aria-label', t('パスワード %1 をコピー', k));
    copy.addEventListener('click', () =>
      copyText(text.textContent, t('パスワード %1 をコピーしました。', k)));
    item.append(number, text, mark, copy);
    results.append(item);
    passwordItems.push({ item, text, mark });
  }

  // ---- the engine -------------------------------------------------------

  let engine = null;

  function decodeBase64(text) {
    const binary = atob(text.replace(/\s+/g, ''));
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  async function loadEngine() {
    let memory = null;
    const imports = {
      wasi_snapshot_preview1: {
        // The C library asks for the environment (none) and may exit.
        environ_sizes_get(countAt, sizeAt) {
          const view = new DataView(memory.buffer);
          view.setUint32(countAt, 0, true);
          view.setUint32(sizeAt, 0, true);
          return 0;
        },
        environ_get() { return 0; },
        proc_exit(code) { throw new Error(`engine exit ${code}`); },
      },
      env: { emscripten_notify_memory_growth() {} },
    };
    const { instance } = await WebAssembly.instantiate(
      decodeBase64($('engine-wasm').textContent), imports);
    const exports = instance.exports;
    memory = exports.memory;
    if (exports._initialize) exports._initialize();
    return exports;
  }

  function writeText(field, text) {
    const at = engine.tovrik_input(field, text.length);
    const units = new Uint16Array(engine.memory.buffer, at, text.length);
    for (let i = 0; i < text.length; ++i) units[i] = text.charCodeAt(i);
  }

  function readOutput(length) {
    const units = new Uint16Array(engine.memory.buffer, engine.tovrik_output(), length);
    let text = '';
    for (let i = 0; i < length; i += 4096)
      text += String.fromCharCode.apply(null, units.subarray(i, i + 4096));
    return text;
  }

  // request: { ownerName, ownerKey, stringSeedMode, seedText, seedNumbers,
  // complexity, charList, length }. The sixteen passwords, or null when the
  // normalised list is empty or the length lies outside 4..99.
  function generatePasswords(request) {
    writeText(Field.ownerName, request.ownerName);
    writeText(Field.ownerKey, request.ownerKey);
    writeText(Field.seedText, request.seedText);
    writeText(Field.listText, request.charList);
    const numbers = new Uint32Array(engine.memory.buffer, engine.tovrik_seed_numbers(),
                                    SeedNumberCount);
    for (let i = 0; i < SeedNumberCount; ++i) numbers[i] = request.seedNumbers[i] || 0;
    if (!engine.tovrik_generate(request.stringSeedMode ? 1 : 0, request.complexity ? 1 : 0,
                                request.length))
      return null;
    const passwords = [];
    for (let k = 1; k <= PasswordCount; ++k)
      passwords.push(readOutput(engine.tovrik_password(k)));
    return passwords;
  }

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

  function listDisplay(text) {
    writeText(Field.listText, text);
    return readOutput(engine.tovrik_list_display());
  }

  // The list field's text as the window's list edit holds it: a text area
  // gives its line breaks as LF, the edit as CR LF, and each of CR and LF
  // counts towards the list's first 200 characters.
  function listFieldText() {
    return $('char-list').value.replace(/\r?\n/g, '\r\n');
  }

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

  // ---- clipboard ---------------------------------------------------------

  // Through a copy event, which keeps the text exactly (CR LF included).
  function copyThroughEvent(text) {
    let copied = false;
    const onCopy = (event) => {
      event.clipboardData.setData('text/plain', text);
      event.preventDefault();
      copied = true;
    };
    document.addEventListener('copy', onCopy);
    try {
      document.execCommand('copy');
    } catch (error) {
      copied = false;
    } finally {
      document.removeEventListener('copy', onCopy);
    }
    return copied;
  }

  async function copyText(text, done) {
    let copied = false;
    if (navigator.clipboard && navigator.clipboard.writeText) {
      try {
        await navigator.clipboard.writeText(text);
        copied = true;
      } catch (error) {
        copied = false;
      }
    }
    if (!copied) copied = copyThroughEvent(text);
    copyStatus.textContent = copied ? done : t('コピーできませんでした。');
  }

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
})();
