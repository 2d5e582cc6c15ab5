# The namespace of the C++ object that the headers hold beside the C
# declarations, checked when the project is configured, so that a bad one
# stops the configure rather than the build. embedsrc-gen writes the text,
# and checks the same at build time for the builds that cannot configure.

# The namespace of the C++ object for name, into out: <ns>, or embedsrc
# when ns is empty; empty when name cannot be a C++ identifier, which gets
# the C declarations alone.
function(_embedsrc_cxx_namespace fn name ns out)
  # Words that cannot name a C++ object or namespace, as one expression:
  # a list of them would be built anew by every call.
  set(keywords "(alignas|alignof|and|and_eq|asm|auto|bitand|bitor|bool|break|case|\
catch|char|char8_t|char16_t|char32_t|class|compl|concept|const|consteval|constexpr|\
constinit|const_cast|continue|co_await|co_return|co_yield|decltype|default|delete|do|\
double|dynamic_cast|else|enum|explicit|export|extern|false|float|for|friend|goto|if|\
inline|int|long|mutable|namespace|new|noexcept|not|not_eq|nullptr|operator|or|or_eq|\
private|protected|public|register|reinterpret_cast|requires|return|short|signed|sizeof|\
static|static_assert|static_cast|struct|switch|template|this|thread_local|throw|true|\
try|typedef|typeid|typename|union|unsigned|using|virtual|void|volatile|wchar_t|while|\
xor|xor_eq)")
  if(name MATCHES "^([0-9]|${keywords}$)")
    if(NOT ns STREQUAL "")
      message(FATAL_ERROR "${fn}: NAMESPACE ${ns} for v_mpg_${name}: \"${name}\" is not a C++ "
        "identifier, so it gets no C++ object: choose another name")
    endif()
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  if(ns STREQUAL "")
    if(name MATCHES "^(bundle|http|embedsrc_file|embedsrc_meta)$")
      _embedsrc_cxx_own("${fn}" "${name}" embedsrc)
    endif()
    set(${out} embedsrc PARENT_SCOPE)
    return()
  endif()
  if(NOT ns MATCHES "^[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*$" OR
     "::${ns}::" MATCHES "::${keywords}::")
    message(FATAL_ERROR "${fn}: NAMESPACE \"${ns}\" for v_mpg_${name} is not a C++ namespace: "
      "use identifiers joined by \"::\", such as app::assets")
  endif()
  # The shared C++ types of bundles live in embedsrc::bundle, and the
  # responder in embedsrc::http.
  if(ns MATCHES "^embedsrc::(bundle|http)(::|$)")
    message(FATAL_ERROR "${fn}: NAMESPACE ${ns} for v_mpg_${name} is embedsrc's own: "
      "choose another namespace")
  endif()
  _embedsrc_cxx_own("${fn}" "${name}" "${ns}")
  set(${out} "${ns}" PARENT_SCOPE)
endfunction()

# Inside namespace embedsrc an object named bundle, http, embedsrc_file or
# embedsrc_meta would hide the namespaces or the C structs of bundle.h and
# http.h.
function(_embedsrc_cxx_own fn name ns)
  if(name MATCHES "^(bundle|http|embedsrc_file|embedsrc_meta)$" AND ns MATCHES "^embedsrc(::|$)")
    message(FATAL_ERROR "${fn}: an object ${ns}::${name} would hide embedsrc's own "
      "${name} from the headers of bundles: choose another name or a NAMESPACE")
  endif()
endfunction()
