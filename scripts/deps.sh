#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (only the missing ones),
# then the front end's npm packages from the committed lockfile.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake pkg-config
  libsqlite3-dev libyaml-cpp-dev nlohmann-json3-dev libssl-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libcpp-httplib-dev
  libtesseract-dev libleptonica-dev tesseract-ocr-eng tesseract-ocr curl
  xvfb xauth openbox chromium poppler-utils imagemagick fonts-dejavu-core
  nodejs npm
  clang libclang-rt-14-dev python3-yaml dpkg-dev file time
  pandoc libreoffice-writer-nogui libreoffice-calc-nogui libreoffice-impress-nogui
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node and npm may come from outside Debian's packages; only install them when absent.
if command -v node >/dev/null && command -v npm >/dev/null; then
  filtered=()
  for p in "${missing[@]}"; do [[ "$p" == nodejs || "$p" == npm ]] || filtered+=("$p"); done
  missing=("${filtered[@]+"${filtered[@]}"}")
fi
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [[ -f frontend/package-lock.json ]]; then
  stamp=frontend/node_modules/.deps-stamp
  if [[ ! -f $stamp || frontend/package-lock.json -nt $stamp ]]; then
    (cd frontend && npm ci --no-audit --no-fund)
    touch "$stamp"
  fi
fi
