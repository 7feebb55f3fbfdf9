#pragma once

#include <QByteArray>
#include <QString>

namespace plotvane::engine::reader::xls {

struct Globals;

/// Returns the reference of a parsed formula (ptgRef3d, ptgArea3d, unions of them) of \a bytes
/// as a chart part writes it, or an empty string for anything else.
QString referenceFormula(const QByteArray& bytes, const Globals& globals);

} // namespace plotvane::engine::reader::xls
