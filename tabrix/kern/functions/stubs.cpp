/*
 * Hands out empty binding lists for the complex and engineering families.
 */
#include "tabrix/kern/functions/lifting.hpp"
namespace tabrix_kern::functions {
std::span<const Binding> complex_handlers() { return {}; }
std::span<const Binding> engineering_handlers() { return {}; }
}
