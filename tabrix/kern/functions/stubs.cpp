#include "tabrix/kern/functions/lifting.hpp"
namespace tabrix_kern::functions {
std::span<const Binding> finance_handlers() { return {}; }
std::span<const Binding> lookup_handlers() { return {}; }
std::span<const Binding> array_handlers() { return {}; }
std::span<const Binding> complex_handlers() { return {}; }
std::span<const Binding> engineering_handlers() { return {}; }
}
