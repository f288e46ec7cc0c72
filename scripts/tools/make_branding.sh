#!/usr/bin/env bash
# Builds and runs make_branding.cpp, which draws assets/branding/ with Qt.
set -euo pipefail
cd "$(dirname "$0")/../.."
tool="$(mktemp -d)/make_branding"
g++ -std=c++20 -fPIC scripts/tools/make_branding.cpp -o "$tool" $(pkg-config --cflags --libs Qt6Gui)
mkdir -p assets/branding
QT_QPA_PLATFORM=offscreen "$tool" assets/branding
rm -rf "$(dirname "$tool")"
