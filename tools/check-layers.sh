#!/usr/bin/env bash
# Every dependency points down the module order that CMakeLists.txt states
# (lowest first): a module's sources include only headers of its own module
# or of modules below it, and its CMakeLists.txt links only targets of those.
# Given a build directory, the built libraries are checked too: a module's
# code calls only functions that its own module or one below it defines.
# With every arrow pointing down no two modules can need each other.
# Usage: tools/check-layers.sh [build directory]
set -euo pipefail
cd "$(dirname "$0")/.."

# Arrows that still point up, until the helpers they reach move down. An entry
# that no longer matches is reported, so the list only shrinks.
known_up=()

read -r -a modules < <(sed -n 's/^foreach(module \(.*\))$/\1/p' CMakeLists.txt)
[ ${#modules[@]} -gt 0 ] || { echo "check-layers: no module order in CMakeLists.txt"; exit 1; }

# The module a path belongs to: the longest module folder it lies in.
module_of() {
  local path=$1 best="" m
  for m in "${modules[@]}"; do
    if [[ $path == "$m"/* && ${#m} -gt ${#best} ]]; then best=$m; fi
  done
  echo "$best"
}
declare -A rank
for i in "${!modules[@]}"; do rank[${modules[$i]}]=$i; done

# Which module owns each header name and each CMake target.
declare -A header_owner target_owner
for file in $(git ls-files -- "${modules[@]/%//*.h}"); do
  name=$(basename "$file")
  owner=$(module_of "$file")
  if [[ -n ${header_owner[$name]:-} && ${header_owner[$name]} != "$owner" ]]; then
    echo "check-layers: header $name in both ${header_owner[$name]} and $owner"
    exit 1
  fi
  header_owner[$name]=$owner
done
for list in $(git ls-files -- "${modules[@]/%//CMakeLists.txt}"); do
  owner=$(module_of "$list")
  for target in $(sed -n 's/^ *add_\(library\|executable\)(\([A-Za-z0-9_-]*\).*/\2/p' "$list"); do
    target_owner[$target]=$owner
  done
done

found=()
for file in $(git ls-files -- "${modules[@]/%//*.cpp}" "${modules[@]/%//*.h}"); do
  from=$(module_of "$file")
  for name in $(sed -n 's/^ *# *include *"\([^"]*\)".*/\1/p' "$file"); do
    to=${header_owner[$(basename "$name")]:-}
    if [[ -n $to && ${rank[$to]} -gt ${rank[$from]} ]]; then
      found+=("$file includes $(basename "$name")")
    fi
  done
done
for list in $(git ls-files -- "${modules[@]/%//CMakeLists.txt}"); do
  from=$(module_of "$list")
  # The names inside every target_link_libraries( ... ), over as many lines as it takes.
  for name in $(awk '/target_link_libraries\(/ {on = 1} on {print} /\)/ {on = 0}' "$list" |
                tr '()' '  ' | tr -s ' \t' '\n' | grep -v '^$' | sort -u); do
    to=${target_owner[$name]:-}
    if [[ -n $to && ${rank[$to]} -gt ${rank[$from]} ]]; then found+=("$from links $name"); fi
  done
done

# What the libraries of each module really call: symbols they leave undefined
# that a library of a higher module defines (strongly; inline code is
# defined weakly wherever it is used).
build=${1:-}
if [[ -n $build ]]; then
  declare -A defined_by
  undefined=()
  for m in "${modules[@]}"; do
    for archive in "$build/$m"/lib*.a; do
      [[ -f $archive ]] || continue
      target=$(basename "$archive" .a)
      target=${target#lib}
      while read -r symbol; do defined_by[$symbol]="$m $target"; done < <(
        nm -g --defined-only --format=posix "$archive" 2>/dev/null |
          awk '$2 ~ /^[TDBRGS]$/ {print $1}')
      while read -r symbol; do undefined+=("$m $symbol"); done < <(
        nm -g --undefined-only --format=posix "$archive" 2>/dev/null | awk '{print $1}' | sort -u)
    done
  done
  [[ ${#defined_by[@]} -gt 0 ]] || { echo "check-layers: no libraries in $build"; exit 1; }
  for entry in "${undefined[@]}"; do
    from=${entry%% *}
    read -r to target <<<"${defined_by[${entry#* }]:-- -}"
    if [[ $to != - && ${rank[$to]} -gt ${rank[$from]} ]]; then found+=("$from links $target"); fi
  done
  [[ ${#found[@]} -eq 0 ]] || mapfile -t found < <(printf '%s\n' "${found[@]}" | sort -u)
fi

status=0
for arrow in "${found[@]}"; do
  known=0
  for k in "${known_up[@]}"; do [[ $arrow == "$k" ]] && known=1; done
  if [[ $known == 0 ]]; then
    echo "points up the module order: $arrow"
    status=1
  fi
done
for k in "${known_up[@]}"; do
  gone=1
  for arrow in "${found[@]}"; do [[ $arrow == "$k" ]] && gone=0; done
  [[ $gone == 1 ]] && echo "check-layers: no longer points up, take it off the list: $k"
done
[[ $status == 0 ]] && echo "check-layers: every other include and link points down (${#modules[@]} modules)"
exit $status
