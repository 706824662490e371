#pragma once

#include <proj.h>

// The functions of PROJ (libproj) that the grid shifts use, reached through the library loaded
// when the first grid shift needs it (dlopen), so that a process that never shifts through a
// grid never loads PROJ and the libraries PROJ depends on (libcurl, libtiff, sqlite, ...).
// Each member has the name and type of the PROJ function it points to.

namespace korimba {

struct ProjFunctions {
    decltype(&::proj_context_create) proj_context_create;
    decltype(&::proj_context_destroy) proj_context_destroy;
    decltype(&::proj_context_set_search_paths) proj_context_set_search_paths;
    decltype(&::proj_context_set_enable_network) proj_context_set_enable_network;
    decltype(&::proj_log_level) proj_log_level;
    decltype(&::proj_info) proj_info;
    decltype(&::proj_create) proj_create;
    decltype(&::proj_destroy) proj_destroy;
    decltype(&::proj_coord) proj_coord;
    decltype(&::proj_trans) proj_trans;
    decltype(&::proj_trans_generic) proj_trans_generic;
    decltype(&::proj_errno) proj_errno;
    decltype(&::proj_errno_reset) proj_errno_reset;
};

// PROJ, loaded at the first call (once per process, from any thread); null when libproj or one
// of its functions cannot be found, and then at every later call too.
const ProjFunctions* projFunctions();

}  // namespace korimba
