#pragma once
// The splash shown while the grid is being prepared.

#include <QWidget>

namespace korvel::editor::qt {

class TForm10 : public QWidget {
    Q_OBJECT
public:
    explicit TForm10(QWidget* pai = nullptr);
};

} // namespace korvel::editor::qt
