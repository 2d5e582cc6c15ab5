# Makes a package from a build tree and checks it: KIND=deb what the Debian
# package holds and how its binary is hardened, KIND=lintian the Debian
# package through lintian, KIND=rpm the RPM package. Without the tool that
# a check needs, the check is skipped.
#
#   cmake -DKIND=deb|lintian|rpm -DCPACK=<cpack> -DBUILD=<build tree> -DWORK=<scratch> \
#         -DVERSION=<version> -DGZIP=<gzip> -DREADELF=<readelf> -DCOMPILER=<C++ compiler id> \
#         -P package.cmake

include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)

function(expect what text regex)
  if(NOT text MATCHES "${regex}")
    message(FATAL_ERROR "${what} does not match \"${regex}\":\n${text}")
  endif()
endfunction()

function(refuse what text regex)
  if(text MATCHES "${regex}")
    message(FATAL_ERROR "${what} matches \"${regex}\":\n${text}")
  endif()
endfunction()

# gzip -n leaves the name flag and the time in the header at zero.
function(expect_gzip_n file)
  file(READ "${file}" head LIMIT 8 HEX)
  expect("the header of ${file}" "${head}" "^1f8b080000000000$")
endfunction()

set(tool dpkg-deb)
set(generator DEB)
if(KIND STREQUAL "lintian")
  set(tool lintian)
elseif(KIND STREQUAL "rpm")
  set(tool rpmbuild)
  set(generator RPM)
endif()
need(${tool})

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
run("${CPACK}" -G ${generator} -B "${WORK}" --config "${BUILD}/CPackConfig.cmake")
file(GLOB package "${WORK}/*.deb" "${WORK}/*.rpm")
list(LENGTH package n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "cpack made ${n} packages:\n${out}")
endif()
get_filename_component(name "${package}" NAME)

if(KIND STREQUAL "lintian")
  # lintian warns on standard error when run as root; only its tags count.
  execute_process(COMMAND lintian --pedantic -I --fail-on error,warning "${package}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE tags ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "lintian failed (${rc}):\n${tags}${err}")
  endif()
  set(absent binary-has-unneeded-section hardening-no-bindnow)
  # In C++, glibc checks printf through a GCC builtin that clang lacks, and
  # the tool makes no other call that clang checks: lintian finds nothing
  # fortified to credit.
  if(NOT COMPILER STREQUAL "Clang")
    list(APPEND absent hardening-no-fortify-functions)
  endif()
  foreach(tag IN LISTS absent)
    refuse("lintian's report" "${tags}" "${tag}")
  endforeach()
  return()
endif()

if(KIND STREQUAL "rpm")
  expect("the package's name" "${name}" "^embedsrc-${VERSION}-1\\.[a-z0-9_]+\\.rpm$")
  run(rpm -qlp "${package}")
  set(files "${out}")
  foreach(want /usr/bin/embedsrc /usr/share/man/man1/embedsrc.1.gz
               /usr/bin/embedsrc-gen /usr/share/man/man1/embedsrc-gen.1.gz
               /usr/lib/cmake/embedsrc/embedsrcConfig.cmake
               /usr/lib/cmake/embedsrc/embedsrcConfigVersion.cmake
               /usr/lib/cmake/embedsrc/embedsrc.cmake
               /usr/lib/cmake/embedsrc/embedsrc_check.cmake
               /usr/lib/cmake/embedsrc/embedsrc_cxx.cmake
               /usr/lib/cmake/embedsrc/embedsrc.mk
               /usr/include/embedsrc/bundle.h /usr/include/embedsrc/http.h
               /usr/share/pkgconfig/embedsrc.pc
               /usr/share/doc/embedsrc/copyright /usr/share/doc/embedsrc/changelog.gz)
    expect("the package's files" "${files}" "(^|\n)${want}\n")
  endforeach()
  # Folders that other packages share must not be owned by this one.
  foreach(shared /usr /usr/bin /usr/lib /usr/lib/cmake /usr/lib/.build-id /usr/share
                 /usr/share/man /usr/share/man/man1 /usr/share/doc /usr/include
                 /usr/share/pkgconfig)
    refuse("the package's files" "${files}" "(^|\n)${shared}\n")
  endforeach()
  run(rpm -qip "${package}")
  set(info "${out}")
  expect("the package's header" "${info}" "\nVersion *: ${VERSION}\n")
  expect("the package's header" "${info}" "\nLicense *: MIT\n")
  expect("the package's header" "${info}" "\nSummary *: Turn any file into C source\n")
  expect("the package's header" "${info}" "\nDescription *:\nembedsrc converts any file [^\n]+\n[^\n]+")
  run(rpm -qp --requires "${package}")
  expect("the package's requirements" "${out}" "libc\\.so")
  return()
endif()

expect("the package's name" "${name}" "^embedsrc_${VERSION}_[a-z0-9]+\\.deb$")
run(dpkg-deb --contents "${package}")
set(contents "${out}")
foreach(want ./usr/bin/embedsrc ./usr/share/man/man1/embedsrc.1.gz
             ./usr/bin/embedsrc-gen ./usr/share/man/man1/embedsrc-gen.1.gz
             ./usr/lib/cmake/embedsrc/embedsrcConfig.cmake
             ./usr/lib/cmake/embedsrc/embedsrcConfigVersion.cmake
             ./usr/lib/cmake/embedsrc/embedsrc.cmake
             ./usr/lib/cmake/embedsrc/embedsrc_check.cmake
             ./usr/lib/cmake/embedsrc/embedsrc_cxx.cmake
             ./usr/lib/cmake/embedsrc/embedsrc.mk
             ./usr/include/embedsrc/bundle.h ./usr/include/embedsrc/http.h
             ./usr/share/pkgconfig/embedsrc.pc
             ./usr/share/doc/embedsrc/copyright ./usr/share/doc/embedsrc/changelog.gz)
  expect("the package's contents" "${contents}" " ${want}\n")
endforeach()
run(dpkg-deb --field "${package}" Package Version Depends Description)
expect("the control fields" "${out}"
       "^Package: embedsrc\nVersion: ${VERSION}\nDepends: [^\n]*libc6[^\n]*\nDescription: Turn any file into C source\n [^\n]+\n")

run(dpkg-deb -x "${package}" "${WORK}/root")
set(root "${WORK}/root")

# embedsrc.pc names the package's folders, not the build's prefix.
file(READ "${root}/usr/share/pkgconfig/embedsrc.pc" pc)
expect("embedsrc.pc" "${pc}" "\nincludedir=/usr/include\nbindir=/usr/bin\n")
set(doc "${root}/usr/share/doc/embedsrc")

# The changelog and the manual page name the version being packaged.
foreach(gz "${doc}/changelog.gz" "${root}/usr/share/man/man1/embedsrc.1.gz"
           "${root}/usr/share/man/man1/embedsrc-gen.1.gz")
  expect_gzip_n("${gz}")
endforeach()
run("${GZIP}" -dc "${doc}/changelog.gz")
expect("the changelog" "${out}" "^embedsrc \\(${VERSION}\\) unstable; urgency=medium\n\n  \\* ")
run("${GZIP}" -dc "${root}/usr/share/man/man1/embedsrc.1.gz")
expect("the manual page" "${out}" "^\\.TH EMBEDSRC 1 [^\n]* \"embedsrc ${VERSION}\" ")

file(READ "${doc}/copyright" copyright)
expect("the copyright file" "${copyright}"
       "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")
expect("the copyright file" "${copyright}"
       "\nFiles: \\*\nCopyright: [0-9]+ the embedsrc authors\nLicense: Expat\n Permission is hereby granted")
expect("the copyright file" "${copyright}" "\n \\.\n THE SOFTWARE IS PROVIDED \"AS IS\"")

# Stripped, with no .comment, resolved at start-up into read-only
# relocations, and position-independent.
set(tool "${root}/usr/bin/embedsrc")
run("${READELF}" -SW "${tool}")
refuse("the sections" "${out}" "\\.comment|\\.symtab")
run("${READELF}" -lW "${tool}")
expect("the program headers" "${out}" "\n *GNU_RELRO ")
run("${READELF}" -dW "${tool}")
expect("the dynamic section" "${out}" "\\(FLAGS\\) *BIND_NOW")
expect("the dynamic section" "${out}" "\\(FLAGS_1\\)[^\n]* PIE")
