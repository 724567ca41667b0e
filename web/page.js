// The page's constants and language, and the controls it makes for itself.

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
