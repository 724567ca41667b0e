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
