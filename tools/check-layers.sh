#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# Every dependency points down the module order that CMakeLists.txt states
# (lowest first): a module's sources include only headers of its own module
# or of modules below it, and its CMakeLists.txt links only targets of those.
# Given a build directory, the built libraries are checked too: a module's
# code calls only functions that its own module or one below it defines.
# Arrows that all point down leave no two modules needing each other; the
# libraries inside one module must not need each other either, nor the
# source files inside one library, so the graphs of modules, of libraries
# and (given a build) of the built files are also searched for cycles.
# A module's *_state.h (its state) and *_parts.h (what its own files share)
# are its own: another module that includes one fails the check too.
# Usage: tools/check-layers.sh [build directory]
set -euo pipefail
cd "$(dirname "$0")/.."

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
lists=$(git ls-files -- "${modules[@]/%//CMakeLists.txt}")
for list in $lists; do
  owner=$(module_of "$list")
  for target in $(sed -n 's/^ *add_\(library\|executable\)(\([A-Za-z0-9_-]*\).*/\2/p' "$list"); do
    target_owner[$target]=$owner
  done
done

up_includes=() up_links=() up_calls=() private_includes=()
module_edges="" target_edges="" file_edges=""
# edge FROM-MODULE TO-MODULE: a dependency between two modules.
edge() { [[ $1 == "$2" ]] || module_edges+="$1 $2"$'\n'; }
points_up() { [[ ${rank[$2]} -gt ${rank[$1]} ]]; }

for file in $(git ls-files -- "${modules[@]/%//*.cpp}" "${modules[@]/%//*.h}"); do
  from=$(module_of "$file")
  for name in $(sed -n 's/^ *# *include *"\([^"]*\)".*/\1/p' "$file"); do
    to=${header_owner[$(basename "$name")]:-}
    [[ -n $to ]] || continue
    edge "$from" "$to"
    if points_up "$from" "$to"; then up_includes+=("$file includes $(basename "$name") of $to"); fi
    if [[ $to != "$from" && $name == *_state.h || $to != "$from" && $name == *_parts.h ]]; then
      private_includes+=("$file includes $(basename "$name"), private to $to")
    fi
  done
done

for list in $lists; do
  from=$(module_of "$list")
  # Each target_link_libraries( ... ) call on one line, over as many lines as it takes.
  while read -r target names; do
    for name in $names; do
      to=${target_owner[$name]:-}
      [[ -n $to ]] || continue
      target_edges+="$target $name"$'\n'
      edge "$from" "$to"
      if points_up "$from" "$to"; then up_links+=("$list: $target links $name of $to"); fi
    done
  done < <(awk '/^[ \t]*#/ {next}
                /target_link_libraries\(/ {on = 1; call = ""}
                on {call = call " " $0}
                on && /\)/ {on = 0; print call}' "$list" |
           sed 's/.*target_link_libraries(//; s/).*//')
done

# What the libraries of each module really call: symbols they leave undefined
# that another library defines (strongly; inline code is defined weakly
# wherever it is used). Archives of targets CMakeLists.txt no longer names
# are left over from an older build and are skipped.
build=${1:-}
if [[ -n $build ]]; then
  declare -A defined_by file_of
  undefined=() file_undefined=()
  for m in "${modules[@]}"; do
    for archive in "$build/$m"/lib*.a; do
      [[ -f $archive ]] || continue
      target=$(basename "$archive" .a)
      target=${target#lib}
      [[ -n ${target_owner[$target]:-} ]] || continue
      while read -r symbol; do defined_by[$symbol]=$target; done < <(
        nm -g --defined-only --format=posix "$archive" 2>/dev/null |
          awk '$2 ~ /^[TDBRGS]$/ {print $1}')
      while read -r symbol; do undefined+=("$target $symbol"); done < <(
        nm -g --undefined-only --format=posix "$archive" 2>/dev/null | awk '{print $1}' | sort -u)
      # Which source file defines each function ("lib[file.cpp.o]: symbol T
      # ..."): calls between the files of a library. Module state that its
      # files share by design (console, vidl) is data, not a call.
      while read -r member symbol; do file_of[$symbol]="$m/${member%.o}"; done < <(
        nm -A -g --defined-only --format=posix "$archive" 2>/dev/null |
          sed -n 's/^.*\[\([^]]*\)\]: \([^ ]*\) T .*/\1 \2/p')
      while read -r member symbol; do file_undefined+=("$m/${member%.o} $symbol"); done < <(
        nm -A -g --undefined-only --format=posix "$archive" 2>/dev/null |
          sed -n 's/^.*\[\([^]]*\)\]: \([^ ]*\) [Uw].*/\1 \2/p' | sort -u)
    done
  done
  for entry in "${file_undefined[@]}"; do
    to=${file_of[${entry#* }]:-}
    if [[ -n $to && $to != "${entry%% *}" ]]; then file_edges+="${entry%% *} $to"$'\n'; fi
  done
  [[ ${#defined_by[@]} -gt 0 ]] || { echo "check-layers: no libraries in $build"; exit 1; }
  declare -A called
  for entry in "${undefined[@]}"; do
    from=${entry%% *}
    symbol=${entry#* }
    to=${defined_by[$symbol]:-}
    [[ -n $to && $to != "$from" && -z ${called["$from $to"]:-} ]] || continue
    called["$from $to"]=$symbol
    target_edges+="$from $to"$'\n'
    edge "${target_owner[$from]}" "${target_owner[$to]}"
    if points_up "${target_owner[$from]}" "${target_owner[$to]}"; then
      up_calls+=("lib$from.a calls $(c++filt "$symbol") of $to (${target_owner[$to]})")
    fi
  done
fi

# tsort names the members of every loop it has to break.
cycles=()
# find_cycles KIND EDGES
find_cycles() {
  while read -r line; do cycles+=("$line"); done < <(
    printf '%s' "$2" | sort -u | tsort 2>&1 >/dev/null |
      awk -v kind="$1" '/input contains a loop/ {if (loop) print loop; loop = "cycle of " kind ":"; next}
                        {sub(/^tsort: /, ""); loop = loop " " $0}
                        END {if (loop) print loop}')
}
find_cycles modules "$module_edges"
find_cycles libraries "$target_edges"
find_cycles "source files" "$file_edges"

for arrow in "${up_includes[@]}" "${up_links[@]}" "${up_calls[@]}"; do
  echo "points up the module order: $arrow"
done
for include in "${private_includes[@]}"; do echo "reaches into another module: $include"; done
for cycle in "${cycles[@]}"; do echo "$cycle"; done
arrows=$(printf '%s' "$module_edges" | sort -u | grep -c . || true)
echo "check-layers: $arrows arrows between ${#modules[@]} modules; up the order:" \
  "${#up_includes[@]} includes, ${#up_links[@]} links, ${#up_calls[@]} calls; ${#cycles[@]} cycles;" \
  "${#private_includes[@]} private headers of another module"
[[ $((${#up_includes[@]} + ${#up_links[@]} + ${#up_calls[@]} + ${#cycles[@]} + \
  ${#private_includes[@]})) -eq 0 ]]
