#pragma once
// A user at the screen, for the window tests on DialogosQt: types a name into the file dialog that
// comes, if one does, and accepts it, then presses OK on every box that follows, noting the window
// each stood over and, while it was up, what `ao_ver_caixa` looked at.

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <vector>

namespace korvel::teste {

struct Usuario {
    QString nome;
    QPointer<QWidget> dono_dialogo;
    std::vector<QPointer<QWidget>> donos_caixas;
    QStringList textos_caixas;
    std::function<void(QMessageBox&)> ao_ver_caixa;
    QTimer relogio;

    explicit Usuario(QString n = {}) : nome(std::move(n)) {
        relogio.setInterval(10);
        QObject::connect(&relogio, &QTimer::timeout, &relogio, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            const auto dono = [](QWidget* d) {
                return d->parentWidget() ? d->parentWidget()->window() : nullptr;
            };
            if (auto* d = qobject_cast<QFileDialog*>(modal)) {
                dono_dialogo = dono(d);
                d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(nome);
                QMetaObject::invokeMethod(d, "accept");
            } else if (auto* c = qobject_cast<QMessageBox*>(modal)) {
                donos_caixas.emplace_back(dono(c));
                textos_caixas << c->text();
                if (ao_ver_caixa) ao_ver_caixa(*c);
                c->button(QMessageBox::Ok)->click();
            }
        });
        relogio.start();
    }
};

} // namespace korvel::teste
