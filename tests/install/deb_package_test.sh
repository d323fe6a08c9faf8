#!/usr/bin/env bash
# cpack -G DEB makes a package holding the library, the header, the tools,
# the API list, the Python binding and both package configurations, with
# dependencies on the libraries the engine links. Usage: deb_package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "deb package test: $*" >&2; exit 1; }
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >/dev/null)
deb=$(ls "$work"/out/*.deb)
[ "$(echo "$deb" | wc -l)" = 1 ] || fail "expected one package, got: $deb"
dpkg-deb -c "$deb" | awk '{print $NF}' >"$work/contents"
for pattern in '/lib/.*libvornix\.so$' '/include/vornix\.h$' '/bin/qpk$' '/bin/vxnet$' '/bin/fontmaker$' \
    '/bin/obj2kmd$' '/share/vornix/vornix_api\.json$' '/python3/dist-packages/vornix\.py$' \
    '/pkgconfig/vornix\.pc$' '/cmake/Vornix/VornixConfig\.cmake$' '/cmake/Vornix/VornixTargets\.cmake$'; do
  grep -q "^\./usr$pattern\|^\./usr/.*$pattern" "$work/contents" || fail "package lacks $pattern"
done
[ "$(dpkg-deb -f "$deb" Package)" = vornix ] || fail "package name"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libsdl2 libopenal python3; do
  [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done
echo "deb package test: passed"
