// Draws the plants' picture files: gera_figuras <folder>, which gets <program>/<picture folder>/<file>
// for every picture of figuras.h. Runs at build time; draws shapes only (no text, so no fonts).

#include "simulators/pictures/figuras.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

using korvel::simuladores::FiguraPlanta;

namespace {

constexpr double pi = 3.14159265358979;

// The frame number a file name ends with before ".bmp" (1 for "esteirah1.bmp"), 0 if none.
int quadro_de(const std::string& nome) {
    // Only the single character before the last dot counts: "esteirah1.bmp" gives 1, "valv_ab.bmp"
    // gives 0.
    const std::size_t ponto = nome.rfind('.');
    // A dot at position 0 is excluded so that ponto - 1 cannot fall before the string.
    if (ponto == 0 || ponto == std::string::npos) return 0;
    const char c = nome[ponto - 1];
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

bool comeca(const std::string& s, const char* p) {
    // rfind starting at position 0 can match only there, so this is a prefix test.
    return s.rfind(p, 0) == 0;
}

// Fills the box, outlines it, draws the lid line a third of the way down and a lighter tape strip
// above it; a 39x43 box gets the line at y 14 and the strip over x 15..22.
void caixa(QPainter& p, int w, int h) {
    p.fillRect(0, 0, w, h, QColor(196, 150, 92));
    p.setPen(QPen(QColor(120, 84, 40), 2));
    p.drawRect(1, 1, w - 2, h - 2);
    p.setPen(QPen(QColor(150, 110, 60), 1));
    p.drawLine(1, h / 3, w - 2, h / 3);
    p.fillRect(w / 2 - 4, 1, 8, h / 3, QColor(220, 200, 150));
}

// A belt seen from the side; its cleats move one quarter of their pitch per frame.
void esteira(QPainter& p, int w, int h, int quadro, bool vertical) {
    p.fillRect(0, 0, w, h, QColor(70, 70, 76));
    const int comprimento = vertical ? h : w;
    const int largura = vertical ? w : h;
    const int passo = 24;
    // Frames 1..4 shift the cleats by 0, 6, 12 and 18 pixels; a fifth would shift by 24, the full
    // pitch, and look like frame 1.
    const int desloca = (quadro - 1) * passo / 4;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 44));
    // Starting one pitch before the edge draws the cleat that the shift partly moves into view at
    // the start.
    for (int x = -passo + desloca; x < comprimento; x += passo) {
        if (vertical)
            p.drawRect(4, x, largura - 8, 6);
        else
            p.drawRect(x, 4, 6, largura - 8);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(160, 160, 168), 3));
    if (vertical)
        p.drawRect(1, 1, w - 3, h - 3);
    else
        p.drawRect(1, 1, w - 3, h - 3);
    // The end drums.
    p.setPen(QPen(QColor(200, 200, 208), 2));
    p.setBrush(QColor(120, 120, 128));
    // Drum radius is a third of the belt's width, 24 for the 74-pixel belts.
    const int r = largura / 3;
    if (vertical) {
        p.drawEllipse(QPoint(w / 2, r + 2), r, r);
        p.drawEllipse(QPoint(w / 2, h - r - 3), r, r);
    } else {
        p.drawEllipse(QPoint(r + 2, h / 2), r, r);
        p.drawEllipse(QPoint(w - r - 3, h / 2), r, r);
    }
}

// A roller with a spoke turned a quarter of a quarter turn per frame.
void rolo(QPainter& p, int w, int h, int quadro, bool ponta) {
    p.fillRect(0, 0, w, h, Qt::white);
    // The roller circle is centred on the left h x h square, which fills the whole 48x48 picture.
    const QPointF c(h / 2.0, h / 2.0);
    const double r = h / 2.0 - 3;
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(QColor(170, 170, 180));
    p.drawEllipse(c, r, r);
    p.setBrush(QColor(90, 90, 100));
    p.drawEllipse(c, r / 4, r / 4);
    // Frames 1..4 turn the spoke by 0, 22.5, 45 and 67.5 degrees; the two lines below form one
    // diameter through the centre.
    const double a = (quadro - 1) * pi / 8;
    p.setPen(QPen(QColor(30, 30, 30), 3));
    p.drawLine(c, c + QPointF(r * std::cos(a), r * std::sin(a)));
    p.drawLine(c, c - QPointF(r * std::cos(a), r * std::sin(a)));
    if (ponta) {
        p.setPen(QPen(QColor(60, 60, 60), 4));
        // The end roller alone gets a thick bar near its right edge.
        p.drawLine(QPointF(w - 4, 4), QPointF(w - 4, h - 4));
    }
}

void motor(QPainter& p, int w, int h, int quadro) {
    p.fillRect(0, 0, w, h, Qt::white);
    p.setPen(QPen(QColor(20, 50, 20), 2));
    p.setBrush(QColor(60, 130, 60));
    // The body leaves 20 pixels on the right for the shaft, centred at w - 10: for 64x48 the body
    // spans x 4..48 and the shaft sits at (54, 24) with radius 8.
    p.drawRoundedRect(QRectF(4, 6, w - 20, h - 12), 6, 6);
    p.setBrush(QColor(40, 90, 40));
    for (int i = 0; i < 4; ++i)
        p.drawLine(10 + i * 9, 10, 10 + i * 9, h - 10);
    const QPointF eixo(w - 10, h / 2.0);
    p.setBrush(QColor(180, 180, 180));
    p.drawEllipse(eixo, 8, 8);
    // Frames 1..4 turn the shaft mark by 0, 90, 180 and 270 degrees.
    const double a = (quadro - 1) * pi / 2;
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(eixo, eixo + QPointF(8 * std::cos(a), 8 * std::sin(a)));
}

// The tank with its inlet valve, open or shut, and the inlet pipe above.
void tanque(QPainter& p, int w, int h, bool aberta) {
    p.fillRect(0, 0, w, h, Qt::white);
    p.setPen(QPen(QColor(40, 40, 40), 3));
    p.setBrush(QColor(235, 240, 245));
    // The tank body begins at y 40, below the inlet pipe (y 0..30) and the valve (y 22..38).
    p.drawRect(8, 40, w - 16, h - 48);
    p.setBrush(QColor(140, 140, 150));
    p.drawRect(w / 2 - 6, 0, 12, 30);
    p.setBrush(aberta ? QColor(40, 170, 60) : QColor(200, 40, 40));
    // The two crossing diagonals closed into one path fill as a bow tie, green when open and red
    // when shut.
    QPainterPath borboleta;
    borboleta.moveTo(w / 2.0 - 14, 22);
    borboleta.lineTo(w / 2.0 + 14, 38);
    borboleta.lineTo(w / 2.0 + 14, 22);
    borboleta.lineTo(w / 2.0 - 14, 38);
    borboleta.closeSubpath();
    p.drawPath(borboleta);
}

void valvula_pequena(QPainter& p, int w, int h, bool aberta) {
    p.fillRect(0, 0, w, h, Qt::white);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(aberta ? QColor(40, 170, 60) : QColor(200, 40, 40));
    QPainterPath v;
    v.moveTo(4, 4);
    v.lineTo(w - 4, h - 4);
    v.lineTo(w - 4, 4);
    v.lineTo(4, h - 4);
    v.closeSubpath();
    p.drawPath(v);
    // The stem runs from the centre up to y 2.
    p.drawLine(w / 2, h / 2, w / 2, 2);
}

// The inflow stream: drops moved down a third of their pitch per frame.
void jato(QPainter& p, int w, int h, int quadro) {
    p.fillRect(0, 0, w, h, Qt::white);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 120, 220));
    p.drawRect(w / 2 - 5, 0, 10, h);
    p.setBrush(QColor(120, 170, 240));
    const int passo = 9;
    // Drop columns sit every 14 pixels from x 6, ten of them for the 144-pixel stream, each
    // column's phase staggered by 0, 3 or 6 pixels.
    for (int x = 6; x < w; x += 14)
        for (int y = -passo + (quadro - 1) * passo / 3 + (x / 14) % 3 * 3; y < h; y += passo)
            p.drawEllipse(QPointF(x, y), 2, 3);
}

void bomba(QPainter& p, int w, int h, int quadro) {
    p.fillRect(0, 0, w, h, Qt::white);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(70, 90, 170));
    const QPointF c(w / 2.0, h / 2.0);
    const double r = h / 2.0 - 4;
    p.drawEllipse(c, r, r);
    // The outlet runs from just inside the circle to the right edge: for 64x48, centre (32, 24)
    // and radius 20 give x 48 with width 14.
    p.drawRect(QRectF(c.x() + r - 4, c.y() - 5, w - (c.x() + r) + 2, 10));
    p.setPen(QPen(Qt::white, 3));
    for (int i = 0; i < 3; ++i) {
        // Three vanes 120 degrees apart; frames 1..3 turn them by 0, 20 and 40 degrees.
        const double a = (quadro - 1) * pi / 9 + i * 2 * pi / 3;
        p.drawLine(c, c + QPointF((r - 4) * std::cos(a), (r - 4) * std::sin(a)));
    }
}

QImage desenha(const FiguraPlanta& f) {
    // The picture is filled white first, so a name no branch matches is saved as a blank white
    // picture.
    QImage img(f.largura, f.altura, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const std::string n = f.arquivo;
    // The frame is worked out for every name; drawers without frames ignore it.
    const int q = quadro_de(n);
    // The order matters: every "valvula_" name also starts with "valv_", so testing "valv_" first
    // would draw the tank pictures as small valves.
    if (comeca(n, "caixa"))
        caixa(p, f.largura, f.altura);
    else if (comeca(n, "esteirah"))
        esteira(p, f.largura, f.altura, q, false);
    else if (comeca(n, "esteirav"))
        esteira(p, f.largura, f.altura, q, true);
    else if (comeca(n, "rolo_meio"))
        rolo(p, f.largura, f.altura, q, false);
    else if (comeca(n, "rolo_ponta"))
        rolo(p, f.largura, f.altura, q, true);
    else if (comeca(n, "rolo_motor"))
        motor(p, f.largura, f.altura, q);
    else if (comeca(n, "valvula_"))
        tanque(p, f.largura, f.altura, n == "valvula_aberta.bmp");
    else if (comeca(n, "valv_"))
        valvula_pequena(p, f.largura, f.altura, n == "valv_ab.bmp");
    else if (comeca(n, "enchendo"))
        jato(p, f.largura, f.altura, q);
    else if (comeca(n, "Bomba"))
        bomba(p, f.largura, f.altura, q);
    return img;
}

} // namespace

int main(int argc, char** argv) {
    // A wrong argument count exits with 2, apart from the write failures' 1.
    if (argc != 2) {
        std::fprintf(stderr, "uso: gera_figuras <pasta>\n");
        return 2;
    }
    const std::filesystem::path raiz = argv[1];
    for (const FiguraPlanta& f : korvel::simuladores::figuras_plantas()) {
        // raiz / programa stands in for the program folder, so e.g. Bomba1.bmp lands in
        // <raiz>/tank_level/figuras_bomba/Bomba1.bmp.
        const std::filesystem::path destino = korvel::simuladores::caminho_figura(raiz / f.programa, f);
        std::error_code ec;
        std::filesystem::create_directories(destino.parent_path(), ec);
        // Saving to the .tmp name and then renaming keeps a half-written save out of the
        // destination, and the rename replaces any earlier file.
        const std::filesystem::path temporario = destino.string() + ".tmp";
        // The first folder or save failure stops the run with 1, and the pictures already written
        // stay in place.
        if (ec || !desenha(f).save(QString::fromStdString(temporario.string()), "BMP")) {
            std::fprintf(stderr, "gera_figuras: não foi possível gravar %s\n", destino.c_str());
            return 1;
        }
        std::filesystem::rename(temporario, destino, ec);
        if (ec) {
            std::fprintf(stderr, "gera_figuras: %s: %s\n", destino.c_str(), ec.message().c_str());
            return 1;
        }
    }
    // Reached only after every picture of every plant has been written and renamed.
    return 0;
}
