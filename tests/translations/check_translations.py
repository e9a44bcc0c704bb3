#!/usr/bin/env python3
"""Checks that each translations/notelode_*.ts holds every text of src/.

lupdate is run over the sources into a copy of each .ts file (the source
tree is never written): a text added to the code without a translation
shows as unfinished, a text gone from the code as vanished or obsolete.
Each translation also keeps its source's placeholders (%1), its message
line breaks (\r\n) and its access key (&).

usage: check_translations.py [--self-test] LUPDATE SOURCE_DIR
"""

import glob
import html
import os
import re
import shutil
import subprocess
import sys
import tempfile

MESSAGE = re.compile(
    r'<message>\s*<source>(.*?)</source>\s*(?:<comment>.*?</comment>\s*)?'
    r'<translation(?P<type>[^>]*)>(.*?)</translation>', re.S)
CONTEXT = re.compile(r'<context>\s*<name>(.*?)</name>(.*?)</context>', re.S)


def decode(raw):
    return html.unescape(raw.replace('<byte value="xd"/>', '\r'))


def access_key(text):
    m = re.search(r'(?<!&)&([^&])', text)
    return m is not None


def problems_in(ts_text, name):
    found = []
    count = 0
    for context in CONTEXT.finditer(ts_text):
        for m in MESSAGE.finditer(context.group(2)):
            count += 1
            source, translation = decode(m.group(1)), decode(m.group(3))
            where = '%s: %s: %r' % (name, context.group(1), source)
            kind = re.search(r'type="(\w+)"', m.group('type'))
            if kind:
                found.append('%s is %s' % (where, kind.group(1)))
                continue
            if not translation:
                found.append('%s has no translation' % where)
                continue
            if sorted(re.findall(r'%\d', source)) != sorted(re.findall(r'%\d', translation)):
                found.append('%s: the placeholders differ in %r' % (where, translation))
            # The message boxes' line breaks; the help's plain ones may wrap anew.
            if source.count('\r\n') != translation.count('\r\n'):
                found.append('%s: the line breaks differ in %r' % (where, translation))
            if access_key(source) != access_key(translation):
                found.append('%s: the access key differs in %r' % (where, translation))
    if count == 0:
        found.append('%s holds no texts' % name)
    return found


def check(lupdate, source_dir, ts_files):
    """Returns the problems found, one line each."""
    problems = []
    if not ts_files:
        return ['no .ts files in %s' % source_dir]
    with tempfile.TemporaryDirectory() as tmp:
        for ts in ts_files:
            copy = os.path.join(tmp, os.path.basename(ts))
            shutil.copyfile(ts, copy)
            run = subprocess.run(
                [lupdate, '-silent', '-locations', 'none', os.path.join(source_dir, 'src'),
                 '-ts', copy], capture_output=True, text=True)
            if run.returncode != 0:
                problems.append('lupdate failed on %s: %s' % (ts, run.stderr.strip()))
                continue
            with open(copy, encoding='utf-8') as f:
                problems += problems_in(f.read(), os.path.basename(ts))
    return problems


def self_test(lupdate):
    """The check finds a text without translation, and passes a complete file."""
    with tempfile.TemporaryDirectory() as tmp:
        os.makedirs(os.path.join(tmp, 'src'))
        os.makedirs(os.path.join(tmp, 'translations'))
        with open(os.path.join(tmp, 'src', 'a.cpp'), 'w') as f:
            f.write('#include <QCoreApplication>\n'
                    'QString A() { return QCoreApplication::translate("A", "&Open %1"); }\n')
        ts = os.path.join(tmp, 'translations', 'x_de.ts')

        def write(translation):
            with open(ts, 'w', encoding='utf-8') as f:
                f.write('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n'
                        '<TS version="2.1" language="de">\n<context>\n<name>A</name>\n'
                        '<message>\n<source>&amp;Open %%1</source>\n'
                        '<translation>%s</translation>\n</message>\n</context>\n</TS>\n'
                        % translation)
        cases = [('&amp;&#xd6;ffnen %1', True), ('&amp;&#xd6;ffnen', False),
                 ('&#xd6;ffnen %1', False), ('', False)]
        failures = []
        for translation, ok in cases:
            write(translation)
            got = check(lupdate, tmp, [ts])
            if (not got) != ok:
                failures.append('%r: expected %s, got %s' % (translation, ok, got))
        # A text added to the code without a translation.
        write('&amp;&#xd6;ffnen %1')
        with open(os.path.join(tmp, 'src', 'b.cpp'), 'w') as f:
            f.write('#include <QCoreApplication>\n'
                    'QString B() { return QCoreApplication::translate("B", "New text"); }\n')
        if not any('unfinished' in p for p in check(lupdate, tmp, [ts])):
            failures.append('an added text was not found missing')
        # A text gone from the code.
        os.remove(os.path.join(tmp, 'src', 'a.cpp'))
        if not any('vanished' in p or 'obsolete' in p for p in check(lupdate, tmp, [ts])):
            failures.append('a removed text was not found left over')
    for f in failures:
        print('self-test: ' + f)
    return 1 if failures else 0


def main(argv):
    if len(argv) == 4 and argv[1] == '--self-test':
        return self_test(argv[2])
    if len(argv) != 3:
        print(__doc__)
        return 2
    lupdate, source_dir = argv[1], argv[2]
    files = sorted(glob.glob(os.path.join(source_dir, 'translations', 'notelode_*.ts')))
    problems = check(lupdate, source_dir, files)
    for p in problems:
        print(p)
    print('%d .ts files, %d problems' % (len(files), len(problems)))
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
