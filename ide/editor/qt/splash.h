#pragma once
// The splash shown while the grid is being prepared. It stays on top, so it steps aside while a box or
// dialog is open (it would lie over it) and comes back when that closes, unless start-up has hidden
// it meanwhile.

#include <QWidget>

namespace korvel::editor::qt {

class TForm10 : public QWidget {
    Q_OBJECT
public:
    explicit TForm10(QWidget* pai = nullptr);
    void setVisible(bool visivel) override;

protected:
    bool event(QEvent* e) override;

private:
    bool afastada_ = false; // hidden for a modal window, to come back when it closes
};

} // namespace korvel::editor::qt
