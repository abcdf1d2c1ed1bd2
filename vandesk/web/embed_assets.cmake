# Writes OUTPUT, a C++ source that defines one std::string_view constant per file of ASSETS
# (WEB_ASSET_ and the file's name in capitals, without its extension), holding the file's bytes
# as a raw string literal. Run as cmake -DOUTPUT=... -DASSETS="a;b" -P embed_assets.cmake.
set(text "// Made by embed_assets.cmake from vandesk/web/templates; edit those files, not this.\n")
string(APPEND text "#include \"vandesk/web/web_assets.h\"\n\n")
foreach(asset IN LISTS ASSETS)
  file(READ ${asset} content)
  if(content MATCHES "\\)asset\"")
    message(FATAL_ERROR "${asset} holds the literal's closing delimiter")
  endif()
  get_filename_component(name ${asset} NAME_WE)
  string(TOUPPER ${name} name)
  string(APPEND text "const std::string_view WEB_ASSET_${name} = R\"asset(${content})asset\";\n")
endforeach()
file(WRITE ${OUTPUT}.new "${text}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
