#!/usr/bin/env bash
# Checks every C++ file under src, tests, bench and tools against .clang-format with
# Debian 12's clang-format 14 (installed when missing):  bash scripts/check-format.sh
# Exits 1 with the list of files that differ; `clang-format-14 -i FILE` formats one.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh clang-format-14
tool=clang-format-14
# Another version formats some constructs differently: the check holds only for the pinned one.
version=$("$tool" --version)
if [[ "$version" != *"clang-format version 14."* ]]; then
  echo "check-format.sh needs clang-format 14; $tool says: $version" >&2
  exit 2
fi
differ=()
while IFS= read -r -d '' file; do
  if ! "$tool" --style=file --dry-run --Werror "$file" >/dev/null 2>&1; then
    differ+=("$file")
  fi
done < <(find src tests bench tools -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if ((${#differ[@]})); then
  echo "${#differ[@]} files differ from .clang-format (clang-format 14):" >&2
  printf '  %s\n' "${differ[@]}" >&2
  exit 1
fi
echo "Every C++ file follows .clang-format."
