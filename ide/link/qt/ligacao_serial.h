#pragma once
// The link as the program runs it: the Qt port, the system clock, the receive buffer and parser, and
// the main window's Timer6 (16 ms, single shot, restarted by every arrival) that runs the parser once
// a burst has settled. A port error that a parser branch does not catch is shown once, after the
// handler.

#include "ide/common/dialogos.h"
#include "ide/link/enlace.h"
#include "ide/link/qt/porta_qt.h"

#include <QObject>
#include <QTimer>

#include <filesystem>

namespace korvel::link::qt {

class LigacaoSerial : public QObject {
    Q_OBJECT
public:
    LigacaoSerial(QTimer& timer6, Dialogs& dialogos, std::filesystem::path pasta_dispositivos);

    Enlace& enlace() { return enlace_; }
    PortaSerialQt& porta() { return porta_; }

    void Timer6Timer();

private:
    void recebe();
    void mostra_erro(const ErroPorta& e);

    PortaSerialQt porta_;
    RelogioSistema relogio_;
    Enlace enlace_;
    QTimer& timer6_;
    Dialogs& dialogos_;
};

} // namespace korvel::link::qt
