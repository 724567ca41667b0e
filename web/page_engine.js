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
