#pragma once
// The demonstration workbook of `--beispiel`: monthly sales of three regions
// with totals, a table and a column chart, and a cost breakdown with shares,
// a table and a doughnut chart. Built through the workbook's ordinary edits
// as a German-speaking user would type it, whatever the interface language.

#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_app {

tabrix_kern::Workbook build_sample_workbook();

}  // namespace tabrix_app
