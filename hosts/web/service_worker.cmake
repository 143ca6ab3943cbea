# Writes the service worker into the served folder with the build's own version: a digest of
# the files it keeps, so that any change to them is a new version.
# cmake -DSOURCE=sw.js -DDIR=web -P service_worker.cmake
set(digests "")
foreach(name index.html quillby.js quillby.wasm quillby-check.js quillby-check.wasm
    manifest.webmanifest quillby.svg)
  file(SHA256 ${DIR}/${name} digest)
  string(APPEND digests ${digest})
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 version)
file(READ ${SOURCE} text)
string(REPLACE "@VERSION@" ${version} text "${text}")
file(WRITE ${DIR}/sw.js "${text}")
