#!/usr/bin/env bash
# Rebuilds the archive fixtures next to this script with the standard command-line archivers
# (Debian packages zip and 7zip). The tests only read the committed results.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export LC_ALL=C.UTF-8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

mkdir -p tree/dir tree/emptydir "tree/grüße"
printf 'Hello, world!\n' > tree/hello.txt
: > tree/empty.txt
printf 'nested file\n' > tree/dir/nested.txt
printf 'a name beyond ASCII\n' > "tree/grüße/日本語.txt"
for i in $(seq 1 1500); do printf 'line %04d of a text that spans several blocks\n' "$i"; done > tree/big.txt
printf 'STORED-PAYLOAD-0123456789\n' > tree/stored.txt
touch -d '2020-01-01 00:00:00' tree tree/* tree/*/* "tree/grüße"

cd tree
rm -f "$here/sample.zip" "$here/sample.7z" "$here/stored.7z" "$here/encrypted.7z" "$here/deflate64.7z" "$here/arm64.7z" "$here/plainheader.7z"
zip -q -X -r "$here/sample.zip" hello.txt empty.txt dir emptydir grüße big.txt
zip -q -X -0 "$here/sample.zip" stored.txt
7zz a -bd -bso0 "$here/sample.7z" hello.txt empty.txt dir emptydir grüße big.txt stored.txt
7zz a -bd -bso0 -m0=Copy "$here/stored.7z" stored.txt hello.txt
7zz a -bd -bso0 -psecret -mhe=off "$here/encrypted.7z" hello.txt
# A method and a filter that the decoder lacks.
7zz a -bd -bso0 -m0=Deflate64 "$here/deflate64.7z" hello.txt
7zz a -bd -bso0 -mf=ARM64 "$here/arm64.7z" hello.txt
# A header left unpacked, so that its coders lie open.
7zz a -bd -bso0 -mhc=off "$here/plainheader.7z" hello.txt
rm -f "$here/dirs.7z"
7zz a -bd -bso0 "$here/dirs.7z" emptydir

# One entry whose name is longer than 256 bytes.
cd "$work"
long="$(printf 'd%.0s' $(seq 1 200))/$(printf 'n%.0s' $(seq 1 100)).txt"
mkdir -p "$(dirname "$long")"
printf 'long name\n' > "$long"
rm -f "$here/longname.zip"
zip -q -X "$here/longname.zip" "$long"
