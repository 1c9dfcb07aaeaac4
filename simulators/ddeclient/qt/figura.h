#pragma once
// A picture control of the plant windows: shows its picture and reports left-button presses and
// releases, as the push buttons drawn on a plant need. A control whose picture changes carries that
// picture's file name in the property "figura".

#include <QPixmap>
#include <QWidget>

namespace korvel::simuladores::qt {

class Figura : public QWidget {
    Q_OBJECT
public:
    enum class Ajuste {
        tamanho_proprio, // the picture at its own size, cut at the control's edges
        estica,          // the picture stretched over the control
    };
    Figura(const QString& nome, QRect geometria, QWidget* pai, Ajuste ajuste = Ajuste::tamanho_proprio);
    void define(const QPixmap& p);

signals:
    void pressionado();
    void solto();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    Ajuste ajuste_;
    QPixmap pixmap_;
};

} // namespace korvel::simuladores::qt
