#pragma once
// tank_level's windows: the plant, "Nível Para Controlador KT-RV1 >> VELMORA", and its settings
// window "ajustes DDE". They show the plant model and turn the user's events into its events.
// Positions are the form's twips at 15 twips to the pixel.

#include "simulators/tank_level/planta_nivel.h"

#include <QMainWindow>
#include <QPixmap>
#include <QWidget>

#include <filesystem>
#include <map>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace korvel::simuladores::qt {
class Simulador;
}

namespace korvel::simuladores::tank_level::qt {

// A picture or shape control. What it shows is named in the property "figura" (a picture file, or
// the colour of a lamp or of the liquid).
class Figura : public QWidget {
    Q_OBJECT
public:
    enum class Forma { figura, retangulo, circulo };
    Figura(const QString& nome, QRect geometria, Forma forma, QWidget* pai);
    void define(const QString& figura, const QPixmap& p);
    void define(const QString& figura, const QColor& cor);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Forma forma_;
    QPixmap pixmap_;
    QColor cor_;
};

class JanelaNivel;

class JanelaAjustes : public QWidget {
    Q_OBJECT
public:
    JanelaAjustes(JanelaNivel& janela, simuladores::qt::Simulador& simulador);
    // The menu entry: the fields show what is in use, then the window.
    void abre();

private:
    void grava();

    JanelaNivel& janela_;
    simuladores::qt::Simulador& simulador_;
    QLineEdit* topico_ = nullptr;
    QLineEdit* nome1_ = nullptr;
    QLineEdit* nome2_ = nullptr;
};

class JanelaNivel : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int intervalo_timer1_ms = PlantaNivel::periodo_ms;

    // `pasta_programa`: the folder whose picture folder the plant loads; empty for the program's own.
    explicit JanelaNivel(simuladores::qt::Simulador& simulador, std::filesystem::path pasta_programa = {},
                         QWidget* pai = nullptr);
    ~JanelaNivel() override;

    const PlantaNivel& planta() const { return planta_; }
    JanelaAjustes* ajustes() const { return ajustes_; }
    // "Liga" and "Desliga".
    QPushButton* botao(int n) const { return botoes_[n - 1]; }
    // After a relink the new links are told every input as it stands.
    void reenvia_entradas();

signals:
    // The first showing, before the links open.
    void exibida();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool event(QEvent* e) override;

private:
    void monta();
    void carrega_figuras();
    void liga_links();
    void passo();
    void envia(const std::vector<Envio>& envios);
    void solta_botoes();
    void mostra();
    QLabel* rotulo(const char* nome, const QString& texto, QRect g);

    simuladores::qt::Simulador& simulador_;
    std::filesystem::path pasta_programa_;
    PlantaNivel planta_;
    bool exibida_ = false;
    bool em_passo_ = false;
    std::map<QString, QPixmap> figuras_;

    QLabel* label12_ = nullptr; // the output link
    Figura* tanque_ = nullptr;  // Picture2
    Figura* valvula_ = nullptr; // Picture6
    Figura* liquido_ = nullptr; // Picture1
    Figura* jorro_ = nullptr;   // Picture4
    Figura* bomba_ = nullptr;   // Picture3
    Figura* lampada_q2_ = nullptr;
    Figura* lampada_q3_ = nullptr;
    Figura* lampada_q4_ = nullptr;
    Figura* lampada_i3_ = nullptr;
    Figura* lampada_i4_ = nullptr;
    QPushButton* botoes_[2] = {nullptr, nullptr};
    QLabel* saidas_[4] = {};   // Label1, Label3, Label14, Label16: Q1..Q4 as received
    QLabel* entradas_[4] = {}; // Label19, Label20, Label2, Label21: I1..I4 as sent
    QTimer* timer1_ = nullptr;
    JanelaAjustes* ajustes_ = nullptr;
};

} // namespace korvel::simuladores::tank_level::qt
