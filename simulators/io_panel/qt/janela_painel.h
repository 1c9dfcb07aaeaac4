#pragma once
// io_panel's window, "Simulador KT-RV1": shows the panel model and turns mouse events into its events.
// Positions are the form's twips at 15 twips to the pixel.

#include "simulators/io_panel/painel.h"
#include "simulators/io_panel/rotacao.h"

#include <QPixmap>
#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QRadioButton;
class QGroupBox;
class QTimer;

namespace korvel::simuladores::qt {
class Simulador;
}

namespace korvel::simuladores::io_panel::qt {

// A picture control. Its current picture's design name is in the property "figura" when it changes
// pictures (a switch shows its released or its pressed picture in one control).
class Figura : public QWidget {
    Q_OBJECT
public:
    Figura(const QString& nome, QRect geometria, QWidget* pai);
    void define(const QPixmap& p) {
        pixmap_ = p;
        update();
    }

signals:
    void pressionado(Qt::MouseButton b);
    void solto(Qt::MouseButton b);
    void duplo_clique(Qt::MouseButton b);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QPixmap pixmap_;
};

class JanelaPainel : public QWidget {
    Q_OBJECT
public:
    // The knobs repeat their pass while held, on this timer.
    static constexpr int intervalo_botao_ms = 25;
    static constexpr int intervalo_timer1_ms = 50;
    static constexpr int lado_botao = 41;

    explicit JanelaPainel(simuladores::qt::Simulador& simulador, QWidget* pai = nullptr);
    ~JanelaPainel() override;

    const Painel& painel() const { return painel_; }
    // The option handlers.
    void seleciona(Modelo m);

signals:
    // The first showing, before the links open.
    void exibida();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void monta();
    void monta_modelos();
    void monta_placa();
    void monta_lampadas();
    void monta_chaves();
    void monta_entradas_analogicas();
    void monta_displays();
    void monta_timers();
    void liga_links();
    void envia(const std::optional<Envio>& p);
    void evento_chave(int k, EventoChave e);
    void solta_tudo();
    void redesenha_botao(int i);
    void mostra();

    simuladores::qt::Simulador& simulador_;
    Painel painel_;
    bool exibida_ = false;
    bool selecionado_ = false;

    QLabel* label1_ = nullptr; // the output link
    std::array<QRadioButton*, 3> opcoes_{};
    QWidget* placa_ = nullptr;
    QWidget* marca_ = nullptr;
    std::array<QWidget*, 4> reles_{};
    std::array<QLabel*, num_entradas> digitos_{};
    std::array<QWidget*, num_saidas> acesas_{};
    std::array<QWidget*, num_saidas> apagadas_{};
    std::array<Figura*, num_entradas> chaves_{};
    std::array<QPixmap, 2> figura_chave_;
    QGroupBox* quadro_analogico_ = nullptr;
    std::array<Figura*, 2> botoes_{};
    std::array<Imagem, 2> origens_;
    std::array<QLineEdit*, 2> campos_{};
    std::array<QLabel*, 2> legendas_ma_{};
    std::array<QLabel*, 2> links_botao_{}; // Label9 (M15), Label6 (M16)
    std::array<QLabel*, 2> displays_{};    // Label16 (M17), Label17 (M18)
    std::array<QLabel*, 2> legendas_display_{};
    QTimer* timer1_ = nullptr;
    QTimer* repete_ = nullptr;
};

} // namespace korvel::simuladores::io_panel::qt
