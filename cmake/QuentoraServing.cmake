# quentora_serving_header(<target> <json>)
#
# How the page's files are served — the content security policy of an HTML
# document and the MIME type of each extension — lives in one JSON file, which
# the browser tests' server reads as well. This writes it into the header
# "serving.h" (namespace quentora::serving) for <target>. A change to the JSON
# file re-runs the configure; the header is rewritten only when it changes.
function(quentora_serving_header target json)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${json}")
  file(READ "${json}" text)

  string(JSON directive_count LENGTH "${text}" contentSecurityPolicy directives)
  math(EXPR last "${directive_count} - 1")
  set(DIRECTIVES "")
  foreach(i RANGE ${last})
    string(JSON name GET "${text}" contentSecurityPolicy directives ${i} 0)
    string(JSON sources GET "${text}" contentSecurityPolicy directives ${i} 1)
    _quentora_cxx_string(name "${name}")
    _quentora_cxx_string(sources "${sources}")
    string(APPEND DIRECTIVES "    {${name}, ${sources}},\n")
  endforeach()
  string(JSON hash_directive GET "${text}" contentSecurityPolicy hashSourcesExtend)
  _quentora_cxx_string(HASH_DIRECTIVE "${hash_directive}")

  string(JSON type_count LENGTH "${text}" mimeTypes)
  math(EXPR last "${type_count} - 1")
  set(MIME_TYPES "")
  foreach(i RANGE ${last})
    string(JSON extension MEMBER "${text}" mimeTypes ${i})
    string(JSON type GET "${text}" mimeTypes "${extension}")
    _quentora_cxx_string(extension "${extension}")
    _quentora_cxx_string(type "${type}")
    string(APPEND MIME_TYPES "    {${extension}, ${type}},\n")
  endforeach()
  string(JSON fallback GET "${text}" fallbackMimeType)
  _quentora_cxx_string(FALLBACK "${fallback}")

  set(DIRECTIVE_COUNT ${directive_count})
  set(TYPE_COUNT ${type_count})
  file(RELATIVE_PATH SOURCE "${PROJECT_SOURCE_DIR}" "${json}")
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/generated/serving")
  file(CONFIGURE OUTPUT "${dir}/serving.h" CONTENT [[
// Generated from @SOURCE@ when the host is configured; edit that file.
#pragma once

#include <array>
#include <string_view>
#include <utility>

namespace quentora::serving {

// The content security policy's directives in order: name and sources.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, @DIRECTIVE_COUNT@>
    kPolicyDirectives{{
@DIRECTIVES@    }};

// The directive that a document's script hash sources extend.
inline constexpr std::string_view kHashSourcesDirective = @HASH_DIRECTIVE@;

// MIME types by extension, the dot included; matched exactly.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, @TYPE_COUNT@>
    kMimeTypes{{
@MIME_TYPES@    }};

// The type of any other file.
inline constexpr std::string_view kFallbackMimeType = @FALLBACK@;

}  // namespace quentora::serving
]] @ONLY)
  target_include_directories(${target} PRIVATE "${dir}")
endfunction()

# Sets <out> to <value> as a C++ string literal.
function(_quentora_cxx_string out value)
  string(REPLACE [[\]] [[\\]] value "${value}")
  string(REPLACE [["]] [[\"]] value "${value}")
  set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()
