#pragma once

class QMimeData;

namespace plotvane::platform {
class MainWindow;
struct Services;
} // namespace plotvane::platform

namespace plotvane::worklist {

/// True when \a data dragged over the list can be dropped on it.
bool AcceptsDrop(const QMimeData& data);

/// Adds the files and folders dropped on the list.
void DropFiles(platform::Services& services, platform::MainWindow& window, const QMimeData& data);

} // namespace plotvane::worklist
