# The web side of the bridge: pure pieces (CSP, asset table, raw-body assembly, upload request
# checks) always, the Qt adapter and the compiled-in console only with the desktop host.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BROTLI REQUIRED IMPORTED_TARGET libbrotlidec libbrotlienc)

add_library(orvane_bridge_web STATIC csp.cpp asset_table.cpp raw_transfers.cpp upload_request.cpp)
target_include_directories(orvane_bridge_web PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
target_link_libraries(orvane_bridge_web
    PUBLIC orvane_bridge_core
    PRIVATE OpenSSL::Crypto PkgConfig::BROTLI orvane_warnings
)

if(NOT ORVANE_BUILD_APP)
    return()
endif()

find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network WebEngineCore WebChannel)
find_program(ORVANE_NPM npm REQUIRED)

add_executable(orvane_asset_embedder asset_embedder.cpp)
target_link_libraries(orvane_asset_embedder PRIVATE orvane_bridge_web PkgConfig::BROTLI orvane_warnings)

# The console's Vite build, rerun whenever a console source changes. ORVANE_CONSOLE_DIST names an
# already built console instead (a folder holding index.html), skipping the Vite step.
set(ORVANE_CONSOLE_DIST "" CACHE PATH "Prebuilt console output to embed instead of running Vite")
if(ORVANE_CONSOLE_DIST STREQUAL "")
    set(ORVANE_CONSOLE_DIR ${PROJECT_SOURCE_DIR}/console)
    set(ORVANE_CONSOLE_OUT ${CMAKE_BINARY_DIR}/console-dist)
    file(GLOB_RECURSE ORVANE_CONSOLE_SOURCES CONFIGURE_DEPENDS
        ${ORVANE_CONSOLE_DIR}/*.ts ${ORVANE_CONSOLE_DIR}/*.tsx ${ORVANE_CONSOLE_DIR}/*.css
        ${ORVANE_CONSOLE_DIR}/*.html ${ORVANE_CONSOLE_DIR}/*.json ${ORVANE_CONSOLE_DIR}/*.svg
        ${ORVANE_CONSOLE_DIR}/*.png ${ORVANE_CONSOLE_DIR}/*.woff2 ${ORVANE_CONSOLE_DIR}/*.glsl
    )
    list(FILTER ORVANE_CONSOLE_SOURCES EXCLUDE REGEX "/(node_modules|dist)/|\\.test\\.tsx?$")
    set(ORVANE_CONSOLE_STAMP ${CMAKE_CURRENT_BINARY_DIR}/console-build.stamp)
    add_custom_command(
        OUTPUT ${ORVANE_CONSOLE_STAMP}
        COMMAND ${CMAKE_COMMAND} -E env ORVANE_SERVICE_URL=${ORVANE_SERVICE_URL}
                ORVANE_CONSOLE_OUT_DIR=${ORVANE_CONSOLE_OUT} ${ORVANE_NPM} run --silent -w console build
        COMMAND ${CMAKE_COMMAND} -E touch ${ORVANE_CONSOLE_STAMP}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        DEPENDS ${ORVANE_CONSOLE_SOURCES} ${PROJECT_SOURCE_DIR}/package-lock.json
        COMMENT "Building the console with Vite"
        VERBATIM
    )
else()
    set(ORVANE_CONSOLE_OUT ${ORVANE_CONSOLE_DIST})
    file(GLOB_RECURSE ORVANE_CONSOLE_STAMP CONFIGURE_DEPENDS ${ORVANE_CONSOLE_DIST}/*)
endif()
set(ORVANE_CONSOLE_ASSETS_CPP ${CMAKE_CURRENT_BINARY_DIR}/console_assets.cpp)
add_custom_command(
    OUTPUT ${ORVANE_CONSOLE_ASSETS_CPP}
    COMMAND orvane_asset_embedder ${ORVANE_CONSOLE_OUT} ${ORVANE_CONSOLE_ASSETS_CPP}
    DEPENDS orvane_asset_embedder ${ORVANE_CONSOLE_STAMP}
    COMMENT "Embedding the console's files"
    VERBATIM
)
add_library(orvane_console_assets STATIC ${ORVANE_CONSOLE_ASSETS_CPP})
target_link_libraries(orvane_console_assets PUBLIC orvane_bridge_web)

add_library(orvane_bridge_qt STATIC raw_upload_server.cpp scheme_handler.cpp web_bridge.cpp bridge.qrc)
set_target_properties(orvane_bridge_qt PROPERTIES AUTOMOC ON AUTORCC ON)
target_link_libraries(orvane_bridge_qt
    PUBLIC orvane_bridge_web orvane_console_assets Qt6::Core Qt6::Network Qt6::WebEngineCore
           Qt6::WebChannel
    PRIVATE OpenSSL::Crypto orvane_warnings
)
