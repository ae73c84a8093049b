#pragma once

#include <stdexcept>

namespace quorvane {

// One of the program's own libraries could not be loaded; what() is the dynamic loader's own text.
class ModuleError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The program's own libraries that are loaded on first use. The parts that pull in large libraries (the
// web engine, the media backend) live in such modules, so that starting the program maps none of them.
// A module is found by its file name along the run path of the program: the application's holds
// $ORIGIN and its modules are built beside it; a test that links a module has its folder there too.
namespace Module {

// The address of the function `entryName` of the module `fileName`, which is loaded on the first call
// and stays loaded. Throws ModuleError when the module or the function cannot be found.
void* entry(const char* fileName, const char* entryName);

} // namespace Module

} // namespace quorvane
