#!/usr/bin/env python3
"""The shell completion of tovrik-gen and tovrik-settings as a user meets
it: installed by cmake --install, found where bash (through bash-completion),
zsh (compinit) and fish look, and run in each real shell. Each offers the
options, the commands, the options of a command, the names of the sets of a
test store (read through tovrik-settings) and file names.

Usage: shell_completion_test.py BUILD_DIR GEN SETTINGS ZSH_DRIVER
GEN and SETTINGS are the programs' names; ZSH_DRIVER is zsh_complete.zsh.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

build, gen, settings, zsh_driver = sys.argv[1:5]
failures = []

missing = [shell for shell in ("bash", "zsh", "fish") if shutil.which(shell) is None]
if missing or not os.path.exists("/usr/share/bash-completion/bash_completion"):
    sys.exit(f"missing: {', '.join(missing) or 'bash-completion'} "
             "(scripts/install-deps.sh build installs them)")

# Loads the script as bash-completion does when the program is first
# completed, then calls the function that `complete -p` names with the
# words given, the last one being completed.
BASH = r"""
source /usr/share/bash-completion/bash_completion
__load_completion "$1" || { echo "no completion loaded for $1" >&2; exit 1; }
registered=$(complete -p "$1") || exit 1
[[ $registered =~ -F\ ([^ ]+) ]] || { echo "no function in: $registered" >&2; exit 1; }
COMP_WORDS=("$@")
COMP_CWORD=$(($# - 1))
COMP_LINE="$*"
COMP_POINT=${#COMP_LINE}
"${BASH_REMATCH[1]}" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
printf '%s\n' "${COMPREPLY[@]}"
"""


def words_of(line):
    """The words of a command line as bash's completion gets them: split at
    blanks and around "=", a trailing blank starting an empty word."""
    words = []
    for word in line.split(" "):
        parts = re.split(r"(=)", word) if word.startswith("-") else [word]
        words += [p for p in parts if p != ""] or [""]
    return words


def unescaped(match):
    return re.sub(r"\\(.)", r"\1", match)


with tempfile.TemporaryDirectory() as top:
    prefix = os.path.join(top, "prefix")
    subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True,
                   stdout=subprocess.DEVNULL)
    for path in (f"share/bash-completion/completions/{gen}",
                 f"share/bash-completion/completions/{settings}",
                 f"share/zsh/vendor-completions/_{gen}", f"share/zsh/vendor-completions/_{settings}",
                 f"share/fish/vendor_completions.d/{gen}.fish",
                 f"share/fish/vendor_completions.d/{settings}.fish"):
        if not os.path.isfile(os.path.join(prefix, path)):
            failures.append(f"not installed: {path}")

    home, config, files = (os.path.join(top, name) for name in ("home", "config", "files"))
    for folder in (home, config, files):
        os.makedirs(folder)
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=config,
               XDG_DATA_HOME=os.path.join(home, "data"),
               XDG_DATA_DIRS=os.path.join(prefix, "share") + ":/usr/share",
               PATH=os.path.join(prefix, "bin") + ":" + os.environ["PATH"], LC_ALL="C.UTF-8")
    env.pop("BASH_COMPLETION_USER_DIR", None)

    # The test store: three sets, one named with a space and Japanese. The
    # owner key must never be what a completion offers.
    reg = os.path.join(files, "settings backup.reg")
    with open(reg, "w", encoding="utf-8") as f:
        f.write("Windows Registry Editor Version 5.00\n\n"
                "[HKEY_CURRENT_USER\\Software\\Ostrel Applications\\tovrik\\setting102]\n"
                '"unique key"="sesame-key"\n"mojisetmax"=dword:00000003\n'
                '"MS02_name"="web"\n"MS02"="abc"\n"MS03_name"="my 記号"\n"MS03"="!#"\n')
    open(os.path.join(files, "notes.txt"), "w").close()
    result = subprocess.run([settings, "import", reg], env=env, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"the test store could not be made: {result.stderr}")
    names = subprocess.run([settings, "set-names"], env=env, capture_output=True,
                           text=True).stdout.splitlines()
    if "web" not in names or "my 記号" not in names or "sesame-key" in names:
        failures.append(f"set-names printed {names}")

    def complete(shell, line):
        if shell == "bash":
            command = ["bash", "--norc", "--noprofile", "-c", BASH, "bash"] + words_of(line)
        elif shell == "zsh":
            command = ["zsh", "-f", zsh_driver, os.path.join(prefix, "share/zsh/vendor-completions"),
                       line]
        else:
            command = ["fish", "-c", "complete -C $argv[1]", line]
        result = subprocess.run(command, env=env, cwd=files, capture_output=True, text=True,
                                timeout=60)
        if result.returncode != 0:
            failures.append(f"{shell} on {line!r}: status {result.returncode}: {result.stderr}")
        # fish gives each match with its description after a tab, and the
        # option before a value given with "="; bash's set names come quoted
        # for the command line.
        option = re.match(r"-+[^=]*=", line.split(" ")[-1])
        matches = set()
        for match in result.stdout.splitlines():
            match = unescaped(match.split("\t")[0])
            if option and match.startswith(option.group(0)):
                match = match[len(option.group(0)):]
            if match:
                matches.add(match)
        return matches

    # (command line, matches it must offer, matches it must not offer)
    cases = [
        (f"{gen} --se", {"--seed", "--set"}, {"--spread"}),
        (f"{gen} --completion ", {"bash", "zsh", "fish"}, set()),
        (f"{gen} --set ", {"web", "my 記号"}, {"sesame-key"}),
        (f"{gen} --set=w", {"web"}, {"my 記号"}),
        (f"{gen} --length 4 --set my", {"my 記号"}, {"web"}),
        # The sets of the store that --app names: there is none.
        (f"{gen} --app other --set ", set(), {"web"}),
        (f"{settings} s", {"show", "set-names", "set-owner-key"}, {"path", "import"}),
        (f"{settings} --app tovrik ex", {"export"}, set()),
        (f"{settings} show --", {"--reveal-key", "--app", "--help"}, {"--clear"}),
        (f"{settings} set-owner-key --", {"--clear"}, {"--reveal-key"}),
        (f"{settings} import sett", {"settings backup.reg"}, set()),
        (f"{settings} export ", {"settings backup.reg", "notes.txt"}, set()),
        (f"{settings} path ", set(), {"notes.txt", "show"}),
    ]
    for shell in ("bash", "zsh", "fish"):
        for line, wanted, unwanted in cases:
            offered = complete(shell, line)
            if not wanted <= offered or offered & unwanted:
                failures.append(f"{shell} on {line!r} offered {sorted(offered)}")

for failure in failures:
    print("FAIL:", failure)
print(f"{len(failures)} failed")
sys.exit(1 if failures else 0)
