#include "vantrel/editor/editor.hpp"
