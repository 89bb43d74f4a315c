# Sourced by the build scripts: sets cache_options, the CMake options that make a build
# quickest here. With ccache installed and enabled, compiles go through it; without (a fresh
# machine, or CCACHE_DISABLE set), every header Qt and GoogleTest bring is parsed once per
# target instead of once per file. ccache cannot cache a compile that reads a precompiled
# header, so the two never go together.
if command -v ccache >/dev/null && [ -z "${CCACHE_DISABLE:-}" ]; then
    cache_options=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DTERVANE_PCH=OFF)
else
    cache_options=(-UCMAKE_CXX_COMPILER_LAUNCHER -DTERVANE_PCH=ON)
fi
