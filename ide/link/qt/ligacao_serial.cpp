/*
 * Links PortaSerialQt arrivals to Enlace. Each arrival restarts single-shot Timer6 and passes the
 * data to enlace_.recebe(), and Timer6's timeout runs enlace_.Timer6Timer(). An ErroPorta escaping
 * either call becomes a queued error box.
 */
#include "ide/link/qt/ligacao_serial.h"

#include <QPointer>

namespace korvel::link::qt {

LigacaoSerial::LigacaoSerial(QTimer& timer6, Dialogs& dialogos, std::filesystem::path pasta_dispositivos)
    : porta_(std::move(pasta_dispositivos)), enlace_(porta_, relogio_), timer6_(timer6), dialogos_(dialogos) {
    timer6_.setSingleShot(true);
    timer6_.setInterval(periodo_assentamento_ms);
    connect(&timer6_, &QTimer::timeout, this, &LigacaoSerial::Timer6Timer);
    porta_.ao_receber = [this] { recebe(); };
}

void LigacaoSerial::recebe() {
    timer6_.start(); // off and on again: the settle period counts from the last arrival
    try {
        enlace_.recebe();
    } catch (const ErroPorta& e) {
        mostra_erro(e);
    }
}

void LigacaoSerial::Timer6Timer() {
    try {
        enlace_.Timer6Timer();
    } catch (const ErroPorta& e) {
        mostra_erro(e);
    }
}

void LigacaoSerial::mostra_erro(const ErroPorta& e) {
    // The box is queued, so the handler returns first. The QPointer skips the box if this object
    // is destroyed before the queued call runs.
    QPointer<LigacaoSerial> eu(this);
    const Mensagem m{e.what(), "ERRO !!!"};
    QMetaObject::invokeMethod(
        this,
        [eu, m] {
            if (eu) eu->dialogos_.mostra(m);
        },
        Qt::QueuedConnection);
}

} // namespace korvel::link::qt
