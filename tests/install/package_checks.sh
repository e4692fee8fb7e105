# shellcheck shell=sh
# Checks of an installed tree as a distribution's tools make them (sourced
# by the install tests, after install_checks.sh, whose fail they use).

# own_pages ROOT: the pages under ROOT that are not only a .so of another,
# one a line.
own_pages() {
  find "$1" -path '*/man/man*/*' -type f | while read -r _page; do
    case $(head -n 1 "$_page") in .so*) ;; *) printf '%s\n' "$_page" ;; esac
  done
}

# page_text PAGE: PAGE as a reader sees it, plain text in wide lines with
# no hyphenation, so that no word is broken across lines.
page_text() {
  groff -man -Tascii -P-cbou -rLL=1000n -rHY=0 "$1"
}

# man_references_resolve ROOT: every page under ROOT that refers to
# another, NAME(SECTION) as a reader sees it, names one that is installed in
# the page's own man tree (ROOT/.../man, beside its man<section>/) or one of
# the system's (man -w finds it). A page that only sources another is
# checked by man_pages_carry.
man_references_resolve() {
  own_pages "$1" | while read -r _page; do
    # The page's own title, in its heading and footing.
    _self=$(head -n 1 "$_page" | awk '{ print $2 "(" $3 ")" }')
    _tree=$(dirname "$(dirname "$_page")")
    _refs=$(page_text "$_page" 2>/dev/null | grep -oE '[A-Za-z0-9_.:+-]+\([1-9][a-z]*\)' |
      sort -u)
    for _ref in $_refs; do
      [ "$_ref" != "$_self" ] || continue
      _name=${_ref%(*} _section=${_ref#*(}
      _section=${_section%)}
      _dir=$_tree/man${_section%%[a-z]*}
      [ -f "$_dir/$_name.$_section" ] || [ -f "$_dir/$_name.$_section.gz" ] && continue
      env -u MANPATH man -w "$_section" "$_name" >/dev/null 2>&1 ||
        fail "$_page refers to $_ref, which is neither in $_tree nor the system's"
    done
  done || exit 1
}

# man_pages_dated ROOT [DATE]: every page's .TH line is dated, YYYY-MM-DD,
# and DATE when it is given.
man_pages_dated() {
  own_pages "$1" | while read -r _page; do
    _th=$(head -n 1 "$_page")
    _date=$(printf '%s\n' "$_th" | sed -n 's/^\.TH [^ ]* [^ ]* "\([^"]*\)".*/\1/p')
    printf '%s\n' "$_date" | grep -Eqx '[0-9]{4}-[0-9]{2}-[0-9]{2}' ||
      fail "$_page is not dated: $_th"
    [ -z "${2-}" ] || [ "$_date" = "$2" ] || fail "$_page is dated $_date, not $2: $_th"
  done || exit 1
}

# man_pages_see_also ROOT: every page under ROOT (but those that only source
# another) ends with a SEE ALSO section.
man_pages_see_also() {
  own_pages "$1" | while read -r _page; do
    grep -q '^\.SH "\{0,1\}SEE ALSO' "$_page" || fail "$_page has no SEE ALSO"
  done || exit 1
}

# symbols_versioned LIBRARY VERSION: every symbol the library defines in its
# dynamic table carries VERSION (objdump -T: the version column).
symbols_versioned() {
  _table=$(objdump -T "$1") || fail "objdump failed on $1"
  # Global and weak symbols with a section (objdump -T: address, flag, ...).
  _defined=$(printf '%s\n' "$_table" | awk '$1 ~ /^[0-9a-f]+$/ && $2 ~ /^[gw]$/ && !/\*UND\*/')
  [ -n "$_defined" ] || fail "$1 defines no dynamic symbol"
  _other=$(printf '%s\n' "$_defined" | awk -v v="$2" '$(NF - 1) != v')
  [ -z "$_other" ] || fail "symbols of $1 without the version $2: $_other"
}

# no_run_paths ROOT: no ELF file under ROOT has an RPATH or RUNPATH.
no_run_paths() {
  find "$1" -type f | while read -r _file; do
    [ "$(head -c 4 "$_file" | od -An -c | tr -d ' ')" = 177ELF ] || continue
    _paths=$(readelf -d "$_file" | grep -E 'RPATH|RUNPATH') &&
      fail "$_file has a run path: $_paths"
  done || exit 1
  return 0
}

# page_example_builds PAGE SOURCE WORK CC CFLAGS PREFIX PC_DIR EXPECTED [EMULATOR...]
# The example command of PAGE's LINKING section, as a reader copies it from
# the rendered page (its "cc" the build's compiler and flags), builds the
# host in SOURCE against the .pc files of PC_DIR, relocated to PREFIX, where
# they were installed; the host prints EXPECTED.
page_example_builds() {
  _page=$1 _source=$2 _work=$3 _cc=$4 _cflags=$5 _prefix=$6 _pc=$7 _expected=$8
  shift 8
  _command=$(page_text "$_page" | sed -n '/^LINKING/,/^[A-Z]/p' |
    sed -n 's/^ *cc //p' | head -n 1)
  [ -n "$_command" ] || fail "$_page shows no cc command under LINKING"
  mkdir -p "$_work/bin"
  # pkg-config as the reader's, with the install relocated.
  printf '#!/bin/sh\nexec %s --define-variable=prefix=%s "$@"\n' "$(command -v pkg-config)" \
    "$_prefix" >"$_work/bin/pkg-config"
  chmod +x "$_work/bin/pkg-config"
  cp "$_source"/*.c "$_work"
  (cd "$_work" && PATH="$_work/bin:$PATH" && PKG_CONFIG_PATH="$_pc" && export PATH PKG_CONFIG_PATH &&
    eval "\"\$_cc\" $_cflags -Wall -Wextra -Werror $_command") >"$_work/cc.log" 2>&1 ||
    fail "the example of $_page did not build: cc $_command: $(cat "$_work/cc.log")"
  _out=$(LD_LIBRARY_PATH="$(dirname "$_pc")" "$@" "$_work/host") ||
    fail "the host of $_page's example failed: $_out"
  [ "$_out" = "$_expected" ] || fail "the host of $_page's example printed: $_out"
}
