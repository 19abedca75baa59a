#!/usr/bin/env bash
# Lays out a program folder with every data folder; a new one is seeded from demo/.
set -euo pipefail
folder=$1
here=$(cd "$(dirname "$0")/.." && pwd)
for d in settings settings/db settings/revisions settings/templates settings/textfiles updates orders exports \
    lists crawlers; do
    mkdir -p "$folder/$d"
done
if [ ! -e "$folder/.seeded" ]; then
    cp -rn "$here/demo/." "$folder/"
    touch "$folder/.seeded"
fi
