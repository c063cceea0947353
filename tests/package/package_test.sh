#!/usr/bin/env bash
# The Debian package as a user gets it: made by CPack from the build tree, its file list and
# dependencies checked, unpacked into a temporary root, its desktop files validated, and the program
# started from there with a fresh HOME. Found shipped files are seen in the program's file calls
# (strace); SIGTERM ends it as an accepted close, so it writes its backup into the user's data folder.
set -euo pipefail
build=$1
protocol=$2 # a protocol file with places: with it the program looks for its document template
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log") || { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/out/quendrel_*_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single quendrel_*.deb: ${debs[*]}"
deb=${debs[0]}

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files"
expected=(
  /usr/bin/quendrel
  /usr/share/quendrel/quendrel.wav
  /usr/share/quendrel/quendrel-hilfe.html
  /usr/share/quendrel/quendrel.docx
  /usr/share/applications/org.example.quendrel.Quendrel.desktop
  /usr/share/metainfo/org.example.quendrel.Quendrel.metainfo.xml
  /usr/share/icons/hicolor/scalable/apps/quendrel.svg
)
for size in 16 24 32 48 64 128 256; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/quendrel.png")
done
for file in "${expected[@]}"; do
  grep -qxF "$file" "$work/files" || fail "missing in the package: $file"
done
# Nothing of the build tree or the tests slips in.
unexpected=$(grep -v -e '/$' "$work/files" | grep -vxF -f <(printf '%s\n' "${expected[@]}") || true)
[ -z "$unexpected" ] || fail "unexpected files in the package: $unexpected"

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libc6 libqt6core6 libqt6widgets6 libqt6multimedia6 libxlsxwriter libzip qt6-qpa-plugins; do
  [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = quendrel ] || fail "package name"

root="$work/root"
dpkg -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/org.example.quendrel.Quendrel.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.example.quendrel.Quendrel.metainfo.xml"
for size in 16 256; do
  file "$root/usr/share/icons/hicolor/${size}x${size}/apps/quendrel.png" | grep -q "PNG image data, $size x $size" ||
    fail "icon ${size}x${size} is no PNG of that size"
done

# A user who may not write the program's folder, as under /usr/bin; root may write anywhere, so
# the program runs as nobody then.
chmod a-w "$root/usr/bin"
home="$work/home"
mkdir -p "$home"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chmod 755 "$work"
  chown -R nobody:nogroup "$home"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
# A sanitizer build's leak check can't run under strace (both would trace the process).
env -i PATH=/usr/bin:/bin HOME="$home" LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" \
  strace -f -qq -e trace=%file -o "$work/calls" "${as_user[@]}" "$root/usr/bin/quendrel" \
  >"$work/out.log" 2>&1 &
program=$!
data="$home/.local/share/Quendrel"
settings="$home/.config/quendrel.ini"
# Up when it has looked up its sound (as its window is made).
for _ in $(seq 1 300); do
  grep -q 'quendrel\.wav' "$work/calls" 2>/dev/null && break
  sleep 0.1
done
sleep 2
# strace's child is the program; strace ends with its status.
kill -TERM "$(pgrep -P "$program")"
status=0
wait "$program" || status=$?
cat "$work/out.log"
[ "$status" -eq 0 ] || fail "the program ended with $status after SIGTERM"

shared="$root/usr/share/quendrel"
found() { grep -F "\"$shared/$1\"" "$2" | grep -qE '= 0$' || fail "$1 not found in $shared"; }
found quendrel.wav "$work/calls"
[ -f "$data/Quendrel-Sicherungsdatei.txt" ] || fail "no backup in $data: $(ls -la "$home" -R)"
[ ! -e "$root/usr/bin/Quendrel-Sicherungsdatei.txt" ] || fail "backup beside the installed program"
[ -f "$settings" ] || fail "no settings file written at SIGTERM: $(ls -laR "$home")"
# On a display, as the menu entry starts it, with a protocol in its backup: the document export looks
# for its template, and F1 hands the installed help page to the desktop's opener (here one that notes
# what it was given).
cp "$protocol" "$data/Quendrel-Sicherungsdatei.txt"
[ "$(id -u)" -ne 0 ] || chown nobody:nogroup "$data/Quendrel-Sicherungsdatei.txt"
mkdir -p "$work/opener"
cat >"$work/opener/xdg-open" <<OPENER
#!/bin/sh
echo "\$1" >>"$work/opened"
OPENER
chmod 755 "$work/opener" "$work/opener/xdg-open"
touch "$work/opened" "$work/calls2"
chmod 666 "$work/opened" "$work/calls2"
command=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/org.example.quendrel.Quendrel.desktop")
env -i PATH="$work/opener:$root/usr/bin:/usr/bin:/bin" HOME="$home" LC_ALL=C.UTF-8 \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" \
  "${as_user[@]}" xvfb-run -a -s '-screen 0 1280x1024x24' sh -c '
    strace -f -qq -e trace=%file -o "'"$work/calls2"'" "$@" & program=$!
    window=$(xdotool search --sync --onlyvisible --name "^Quendrel " | head -n 1)
    sleep 1
    xdotool windowfocus --sync "$window" key F1
    for _ in $(seq 1 100); do [ -s "'"$work/opened"'" ] && break; sleep 0.1; done
    kill -TERM "$(pgrep -P $program)"
    wait $program' sh $command >"$work/display.log" 2>&1 || {
  cat "$work/display.log"
  fail "the menu entry's command under Xvfb"
}
found quendrel.docx "$work/calls2"
grep -q "Sepp Mayr" "$data/Quendrel-Sicherungsdatei.txt" || fail "the protocol's backup lost its rows"
grep -qxF "file://$shared/quendrel-hilfe.html" "$work/opened" ||
  fail "F1 did not open the installed help page: $(cat "$work/opened")"
echo "package test passed: $deb"
