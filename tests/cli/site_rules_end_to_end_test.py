#!/usr/bin/env python3
"""tovrik-gen with sites' password rules, as a user runs it: the rules of a
few kinds of sites, written from the requirements such sites state, give
the first candidate that meets those requirements (checked here from the
requirements themselves), the same through --rules and --rules-file; a
rule that no candidate meets exits with its own status and one line.

Usage: site_rules_end_to_end_test.py TOVRIK_GEN
"""
import os
import re
import subprocess
import sys
import tempfile

gen = os.path.abspath(sys.argv[1])
failures = []
NO_FIT = 5
BASE = ["--no-store", "--owner-key", "correct horse battery staple"]


def max_run(password):
    return max(len(m.group(0)) for m in re.finditer(r"(.)\1*", password))


# seed, rules, what the site states (checked from the statement), and the
# engine inputs those rules choose: list, length, complexity.
SITES = [
    ("bank",
     "minlength: 8; maxlength: 32; required: lower, upper; required: digit; "
     "allowed: [!@#$%^&*]",
     "8 to 32 characters, at least one letter and one digit; the signs ! @ # $ % ^ & * allowed",
     lambda p: 8 <= len(p) <= 32 and re.search("[A-Za-z]", p) and re.search("[0-9]", p)
     and re.fullmatch(r"[A-Za-z0-9!@#$%^&*]+", p),
     "!#$%&*0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ^abcdefghijklmnopqrstuvwxyz", 16, True),
    ("airline",
     "minlength: 6; maxlength: 8; required: digit; allowed: upper, lower",
     "6 to 8 letters and digits, at least one digit",
     lambda p: 6 <= len(p) <= 8 and re.search("[0-9]", p) and re.fullmatch("[A-Za-z0-9]+", p),
     "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 8, False),
    ("card-pin",
     "minlength: 6; maxlength: 6; required: digit; max-consecutive: 1",
     "six digits, no digit twice in a row",
     lambda p: re.fullmatch("[0-9]{6}", p) and max_run(p) == 1,
     "0123456789", 6, False),
    ("tax-office",
     "minlength: 12; maxlength: 64; required: upper; required: lower; required: digit; "
     "required: [-!#$%&()*+,./:;<=>?@_]; max-consecutive: 2",
     "12 to 64 characters with a capital, a small letter, a digit and one of the signs "
     "-!#$%&()*+,./:;<=>?@_, and no character three times in a row",
     lambda p: 12 <= len(p) <= 64 and re.search("[A-Z]", p) and re.search("[a-z]", p)
     and re.search("[0-9]", p) and re.search(r"[-!#$%&()*+,./:;<=>?@_]", p)
     and re.fullmatch(r"[A-Za-z0-9!#$%&()*+,./:;<=>?@_-]+", p) and max_run(p) <= 2,
     "!#$%&()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz",
     16, True),
]


def run(args):
    env = dict(os.environ, LC_ALL="C.UTF-8")
    return subprocess.run([gen] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=10, env=env)


def check(name, condition, result=None):
    if not condition:
        detail = "" if result is None else \
            f" (status {result.returncode}, out {result.stdout!r:.300}, err {result.stderr!r:.300})"
        failures.append(name + detail)


picks = {}
for seed, rules, stated, meets, chars, length, complexity in SITES:
    result = run(BASE + ["--seed", seed, "--rules", rules])
    out = result.stdout.decode()
    check(f"{seed}: one password", result.returncode == 0 and out.count("\n") == 1, result)
    pick = out.rstrip("\n")
    picks[seed] = pick
    check(f"{seed}: {pick!r} meets '{stated}'", meets(pick))

    # The candidates of the inputs the rules choose, drawn without rules:
    # the pick is the first of them that meets the requirements, and --all
    # lists every one that does under its number.
    plain = run(BASE + ["--seed", seed, "--list", chars, "--length", str(length), "--spread", "4"]
                + (["--complex"] if complexity else []))
    candidates = plain.stdout.decode().splitlines()
    check(f"{seed}: sixteen candidates", len(candidates) == 16, plain)
    meeting = [(k, c) for k, c in enumerate(candidates, 1) if meets(c)]
    check(f"{seed}: the first that meets them", meeting and meeting[0][1] == pick)
    every = run(BASE + ["--seed", seed, "--rules", rules, "--all"])
    check(f"{seed}: --all", every.returncode == 0 and every.stdout.decode() ==
          "".join(f"{k:2d}: {c}\n" for k, c in meeting), every)

with tempfile.TemporaryDirectory() as top:
    # The same picks from a rules file, whose lines are found by the seed;
    # a seed without a line gets the passwords of no rules.
    path = os.path.join(top, "sites.rules")
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write("# seed<TAB>rules\r\n\r\n")
        for seed, rules, *_ in SITES:
            f.write(f"{seed}\t{rules}\r\n")
    for seed, *_ in SITES:
        result = run(BASE + ["--seed", seed, "--rules-file", path])
        check(f"rules file: {seed}", result.returncode == 0 and
              result.stdout.decode() == picks[seed] + "\n", result)
    unlisted = run(BASE + ["--seed", "forum", "--rules-file", path, "--spread", "2"])
    check("rules file: a seed without a line", unlisted.returncode == 0 and
          unlisted.stdout.decode() == run(BASE + ["--seed", "forum", "--spread", "2"])
          .stdout.decode(), unlisted)

    with open(path, "a", encoding="utf-8") as f:
        f.write("shop\tminlength: 8; allowed: lower, [a-z]\n")
    result = run(BASE + ["--seed", "bank", "--rules-file", path])
    check("rules file: a refused line is named", result.returncode == 1 and result.stdout == b""
          and result.stderr.decode() == f"tovrik-gen: {path}, line {len(SITES) + 3}, column 38: "
          "a '-' in brackets must come first or last\n", result)
    check("rules file: missing", run(BASE + ["--rules-file", os.path.join(top, "none")])
          .returncode == 1)

# A rule that no candidate meets: its own status, nothing on standard
# output, one line that names the rule.
result = run(BASE + ["--seed", "bank", "--rules", "minlength: 20; allowed: [xy]; "
                     "max-consecutive: 1"])
err = result.stderr.decode()
check("no fit", result.returncode == NO_FIT and result.stdout == b"" and err.count("\n") == 1
      and "'max-consecutive: 1' failed most often (16 of 16)" in err, result)
# A refused rule says where and why.
result = run(BASE + ["--rules", "minlength: 8; required: digit upper"])
check("refused rules", result.returncode == 2 and result.stderr.decode() ==
      "tovrik-gen: --rules, column 31: a ';' must end the rule before this (see --help)\n",
      result)

if failures:
    print("FAILED:\n  " + "\n  ".join(failures))
    sys.exit(1)
print("all cases passed")
