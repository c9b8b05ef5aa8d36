# cmake -DTEMPLATE=... -DPAGE=dir -P stamp_service_worker.cmake: writes PAGE/service_worker.js
# from TEMPLATE with the stamp of this build's files, so that browsers replace their offline
# copy whole when any of them changes.
set(stamps "")
foreach(file index.html index.js index.wasm index.data)
  file(SHA256 ${PAGE}/${file} hash)
  string(APPEND stamps ${hash})
endforeach()
string(SHA256 stamp "${stamps}")
string(SUBSTRING ${stamp} 0 16 LOOPTRAP_WEB_STAMP)
configure_file(${TEMPLATE} ${PAGE}/service_worker.js @ONLY)
