#pragma once

class QApplication;

namespace zvfuzz {

// The QApplication of a fuzz program whose target makes widgets, on the offscreen platform unless
// QT_QPA_PLATFORM names another. Made by the first input, before anything asks for the core
// application, and kept until the process ends.
class WidgetApplication {
public:
    static QApplication& instance();
};

}  // namespace zvfuzz
