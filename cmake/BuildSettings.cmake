# Build-time values of the program, in one place. Each can be overridden with -D on the cmake line.
set(BRICKBOX_PACKAGE_ID "com.brickbox.classic" CACHE STRING "Built-in package id")
set(BRICKBOX_CONFIG_URL "http://127.0.0.1:8080/rest/config" CACHE STRING "Configuration endpoint")
set(BRICKBOX_BACKUP_URL "http://127.0.0.1:8080/domain.txt" CACHE STRING "Backup-link document address")
set(BRICKBOX_AD_BANNER_ID "ca-app-pub-0000000000000000/1000000001" CACHE STRING "Default banner unit id")
set(BRICKBOX_AD_FULLSCREEN_ID "ca-app-pub-0000000000000000/1000000002" CACHE STRING "Default interstitial unit id")
set(BRICKBOX_AD_TYPE "1" CACHE STRING "Default advertising type")
set(BRICKBOX_TRACKER_ID "UA-00000000-1" CACHE STRING "Default analytics tracker id")
set(BRICKBOX_PUSH_APP_ID "00000000-0000-0000-0000-000000000000" CACHE STRING "Default push application id")
set(BRICKBOX_PUSH_SENDER_ID "000000000000" CACHE STRING "Default push sender id")
set(BRICKBOX_HOST_CLASS "com/brickbox/host/AppActivity" CACHE STRING "JNI path of the host activity class")
# Texture key: four 32-bit words; the asset generator encrypts the atlas textures with the same words.
set(BRICKBOX_TEXTURE_KEY "0x5b1c9e27,0x8d04f3a1,0x2e6b7c90,0xc13f58d4" CACHE STRING "Texture decryption key")

# The values as a header, in a folder of its own: only the targets that link brickbox_settings see it,
# so the engine never does.
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in ${PROJECT_BINARY_DIR}/settings/BuildSettings.h @ONLY)
add_library(brickbox_settings INTERFACE)
target_include_directories(brickbox_settings INTERFACE ${PROJECT_BINARY_DIR}/settings)
