// The server's conversation rules, fed frames by hand: no sockets, no event loop.

#include "ponte/conversa_servidor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace korvel::ponte;
using Ev = EventoServidor::Tipo;

namespace {

const std::string conversa = "Korvel1|Editor LADDER >>> KORVEL1";

std::string q(const Mensagem& m) {
    return *codifica(m);
}

// Takes up to `maximo` bytes of what is queued for the connection, as the transport does.
std::string toma(ConversaServidor& s, IdConexao id, std::size_t maximo = std::string::npos) {
    // saida may show less than the whole queue, so it is read repeatedly, each part consumed
    // before the next look; with maximo 7000 and 5000 already taken, at most 2000 more are read.
    std::string r;
    while (r.size() < maximo) {
        const std::string_view parte = s.saida(id).substr(0, maximo - r.size());
        if (parte.empty()) break;
        r += parte;
        s.consumiu(id, parte.size());
    }
    return r;
}

// Everything queued for the connection, as messages; taken.
std::vector<Mensagem> recebidos(ConversaServidor& s, IdConexao id) {
    const std::string bytes = toma(s, id);
    Decodificador d;
    d.alimenta(bytes);
    std::vector<Mensagem> r;
    while (auto m = d.proxima())
        r.push_back(*m);
    // Also checks that the queued bytes hold only whole, well-formed frames.
    EXPECT_EQ(d.erro(), ErroQuadro::nenhum);
    EXPECT_EQ(d.pendentes(), 0u);
    return r;
}

std::vector<Ev> tipos(const std::vector<EventoServidor>& es) {
    std::vector<Ev> r;
    for (const auto& e : es)
        r.push_back(e.tipo);
    return r;
}

struct Servidor : ::testing::Test {
    // The service and topic this server answers.
    ConversaServidor s{"Korvel1", "Editor LADDER >>> KORVEL1"};

    void SetUp() override {
        // I1 starts as "0", which several tests check to show nothing changed it.
        ASSERT_TRUE(s.cria_item("enviadde"));
        ASSERT_TRUE(s.cria_item("I1", "0"));
    }
    // An accepted client, its greeting taken.
    IdConexao cliente() {
        const auto id = *s.abre().id;
        s.recebe(id, q({Tipo::conecta, "", conversa}));
        EXPECT_TRUE(s.aceita(id));
        // Discards conexao_aceita and the entrou event so each test starts with empty queues.
        recebidos(s, id);
        s.eventos();
        return id;
    }
};

} // namespace

TEST_F(Servidor, ConnectAcceptsOnlyItsServiceAndTopic) {
    struct Caso {
        std::string pedido;
        bool aceita;
        std::string motivo;
    };
    const std::vector<Caso> casos = {
        {conversa, true, ""},
        {"KORVEL1|editor ladder >>> korvel1", true, ""},
        {"Outro|Editor LADDER >>> KORVEL1", false, "serviço desconhecido"},
        {"Korvel1|Outro", false, "tópico desconhecido: \"Outro\""},
        {"Korvel1", false, "serviço desconhecido"},
        {"Korvel1|Editor LADDER >>> KORVEL1|x", false, "tópico desconhecido"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.pedido);
        const auto id = *s.abre().id;
        s.recebe(id, q({Tipo::conecta, "", c.pedido}));
        const auto m = recebidos(s, id);
        ASSERT_EQ(m.size(), 1u);
        const auto ev = s.eventos();
        if (c.aceita) {
            EXPECT_EQ(m[0].tipo, Tipo::conexao_aceita);
            EXPECT_EQ(tipos(ev), std::vector<Ev>{Ev::entrou});
            EXPECT_TRUE(s.aceita(id));
        } else {
            EXPECT_EQ(m[0].tipo, Tipo::conexao_recusada);
            // Checks containment only, since the refusal may quote the topic.
            EXPECT_NE(m[0].texto.find(c.motivo), std::string::npos) << m[0].texto;
            // Refused before it was a client: closed, never announced as one leaving.
            EXPECT_EQ(tipos(ev), std::vector<Ev>{Ev::fecha});
            EXPECT_FALSE(s.aberta(id));
        }
        // The refused connection still counts until perdeu releases it.
        s.perdeu(id);
        s.eventos();
    }
    EXPECT_EQ(s.conexoes(), 0u);
}

TEST_F(Servidor, AdviseSendsTheCurrentTextThenEveryChangeInOrderUntilUnadvise) {
    const auto a = cliente();
    const auto b = cliente();
    // Text set before the advise is what the first dados frame carries.
    ASSERT_TRUE(s.define_texto("enviadde", "antes"));
    s.recebe(a, q({Tipo::advise, "ENVIADDE", ""}));
    // "1" twice gives two frames: every set sends, whether the text changed or not.
    for (const char* t : {"1", "1", "2"})
        ASSERT_TRUE(s.define_texto("enviadde", t));
    s.recebe(a, q({Tipo::unadvise, "enviadde", ""}));
    // After unadvise, this change sends nothing.
    ASSERT_TRUE(s.define_texto("enviadde", "depois"));

    const std::vector<Mensagem> esperado = {
        {Tipo::advise_aceito, "ENVIADDE", ""}, {Tipo::dados, "enviadde", "antes\r\n"},
        {Tipo::dados, "enviadde", "1\r\n"},    {Tipo::dados, "enviadde", "1\r\n"},
        {Tipo::dados, "enviadde", "2\r\n"},
    };
    EXPECT_EQ(recebidos(s, a), esperado);
    EXPECT_TRUE(recebidos(s, b).empty()); // never asked

    s.recebe(a, q({Tipo::advise, "Z9", ""}));
    const auto m = recebidos(s, a);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].tipo, Tipo::advise_recusado);
    // A refused advise leaves the conversation open.
    EXPECT_TRUE(s.aceita(a));
}

TEST_F(Servidor, PokeStoresTheTextRunsTheHandlerThenAcknowledges) {
    std::vector<std::string> visto;
    ASSERT_TRUE(s.define_tratador("I1", [&](const std::string& item, const std::string& texto) {
        // Reads the stored text inside the handler, showing the text is stored before the handler
        // runs.
        visto.push_back(item + "=" + texto + " guardado " + *s.texto("I1"));
    }));
    const auto a = cliente();
    // With I1 advised, the poke's own change comes back as a value.
    s.recebe(a, q({Tipo::advise, "I1", ""}));
    recebidos(s, a);

    // Three frames in one read are handled in order; the poke names "i1" but the handler receives
    // "I1".
    s.recebe(a, q({Tipo::poke, "i1", "1"}) + q({Tipo::request, "I1", ""}) + q({Tipo::poke, "Z1", "1"}));
    EXPECT_EQ(visto, std::vector<std::string>{"I1=1 guardado 1"});
    const std::vector<Mensagem> esperado = {
        {Tipo::dados, "I1", "1\r\n"},
        {Tipo::poke_aceito, "i1", ""},
        {Tipo::resposta, "I1", "1\r\n"},
        {Tipo::poke_recusado, "Z1", "item desconhecido: \"Z1\""},
    };
    EXPECT_EQ(recebidos(s, a), esperado);
}

TEST_F(Servidor, BytesArrivingWhileAHandlerRunsAreAnsweredAfterItsAcknowledgement) {
    IdConexao a = 0;
    bool uma_vez = true;
    // As a handler that opens a message box: the transport feeds more of the same client meanwhile.
    s.define_tratador("I1", [&](const std::string&, const std::string&) {
        // std::exchange makes only the first call re-enter recebe, feeding a request while the
        // poke is still being handled.
        if (std::exchange(uma_vez, false)) s.recebe(a, q({Tipo::request, "I1", ""}));
    });
    a = cliente();
    s.recebe(a, q({Tipo::poke, "I1", "1"}));
    const auto m = recebidos(s, a);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].tipo, Tipo::poke_aceito);
    // The request fed mid-handler is answered only after the poke's acknowledgement.
    EXPECT_EQ(m[1].tipo, Tipo::resposta);
}

TEST_F(Servidor, AHandlerThatEndsItsOwnClientLeavesNothingBehind) {
    IdConexao a = 0;
    // The handler drops its own connection in the middle of the poke.
    s.define_tratador("I1", [&](const std::string&, const std::string&) { s.perdeu(a, "foi-se"); });
    a = cliente();
    // The request behind the poke must not be handled once the connection is gone.
    s.recebe(a, q({Tipo::poke, "I1", "1"}) + q({Tipo::request, "I1", ""}));
    EXPECT_FALSE(s.aberta(a));
    EXPECT_TRUE(s.saida(a).empty());
    EXPECT_EQ(s.total_filas(), 0u);
    EXPECT_EQ(s.eventos(), (std::vector<EventoServidor>{{Ev::saiu, a, "foi-se"}}));
}

TEST_F(Servidor, BadFramesDropOnlyThatConnection) {
    struct Caso {
        const char* nome;
        std::string bytes;
        // False puts the bad frame before any conecta.
        bool conecta_antes;
    };
    const std::vector<Caso> casos = {
        {"request before connecting", q({Tipo::request, "I1", ""}), false},
        {"a kind only the server sends", q({Tipo::dados, "I1", "1"}), true},
        {"connect twice", q({Tipo::conecta, "", conversa}), true},
        {"unknown kind", std::string("\0\0\0\2\x63\0", 6), true},
        {"body over the cap", std::string("\x7F\xFF\xFF\xFF", 4), true},
        {"item past the body", std::string("\0\0\0\3\x09\x09I", 7), true},
    };
    // A bystander whose link must survive every drop below.
    const auto bom = cliente();
    s.recebe(bom, q({Tipo::advise, "I1", ""}));
    recebidos(s, bom);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        IdConexao id = c.conecta_antes ? cliente() : *s.abre().id;
        // A valid poke follows the bad bytes in the same read.
        s.recebe(id, c.bytes + q({Tipo::poke, "I1", "1"}));
        EXPECT_FALSE(s.aberta(id));
        const auto ev = s.eventos();
        ASSERT_FALSE(ev.empty());
        EXPECT_EQ(ev.back().tipo, Ev::derruba);
        EXPECT_EQ(ev.back().conexao, id);
        // The poke behind the bad frame was never applied.
        EXPECT_EQ(*s.texto("I1"), "0");
    }
    // Shows the bystander still holds its link after every drop.
    ASSERT_TRUE(s.define_texto("I1", "ainda"));
    EXPECT_EQ(recebidos(s, bom), (std::vector<Mensagem>{{Tipo::dados, "I1", "ainda\r\n"}}));
    // The dropped connections no longer count, though perdeu was never called for them.
    EXPECT_EQ(s.conexoes(), 1u);
}

TEST_F(Servidor, ConnectionsPastTheCapAreRefusedUntilOneIsGone) {
    // A cap of two connections.
    ConversaServidor p("Korvel1", "T", LimitesServidor{.conexoes_maximas = 2});
    const auto a = p.abre();
    const auto b = p.abre();
    ASSERT_TRUE(a.id && b.id);
    // Past the cap, no id is given, only a ready refusal frame for the transport to write.
    const auto c = p.abre();
    EXPECT_FALSE(c.id);
    Decodificador d;
    d.alimenta(c.recusa);
    const auto m = d.proxima();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->tipo, Tipo::conexao_recusada);
    EXPECT_NE(m->texto.find("conexões demais"), std::string::npos);

    // A refused conversation still holds its socket until the transport has closed it.
    p.recebe(*a.id, q({Tipo::conecta, "", "Korvel1|errado"}));
    // After a's conecta is refused, a still counts toward the cap until perdeu.
    EXPECT_FALSE(p.abre().id);
    p.perdeu(*a.id);
    EXPECT_TRUE(p.abre().id);
}

TEST_F(Servidor, AConnectionThatNeverNamesItsConversationExpires) {
    const auto mudo = *s.abre().id;
    const auto bom = cliente();
    // Expiry drops the connection that never sent conecta and leaves the accepted one open.
    s.expirou(mudo);
    s.expirou(bom);
    EXPECT_FALSE(s.aberta(mudo));
    EXPECT_TRUE(s.aberta(bom));
    EXPECT_EQ(tipos(s.eventos()), std::vector<Ev>{Ev::derruba});
}

TEST_F(Servidor, EndSendsFimToClientsAndClosesEveryConnection) {
    const auto a = cliente();
    const auto mudo = *s.abre().id;
    s.encerra();
    // The accepted client is announced as leaving and both are closed; mudo is never announced as
    // one leaving.
    EXPECT_EQ(tipos(s.eventos()), (std::vector<Ev>{Ev::saiu, Ev::fecha, Ev::fecha}));
    EXPECT_EQ(recebidos(s, a), (std::vector<Mensagem>{{Tipo::fim, "", ""}}));
    // Never accepted, so mudo is sent no fim.
    EXPECT_TRUE(recebidos(s, mudo).empty());
    // Both stay counted until the transport reports them lost.
    s.perdeu(a);
    s.perdeu(mudo);
    EXPECT_EQ(s.conexoes(), 0u);
    EXPECT_EQ(*s.texto("I1"), "0");
}

namespace {

struct ServidorPequeno : Servidor {
    ServidorPequeno() {
        LimitesServidor l;
        // Small caps: 1000 bytes per queue, 1500 for all queues together.
        l.fila_maxima = 1000;
        l.filas_total_maximo = 1500;
        // Replaces the fixture's server before SetUp runs, so the items are created on this one.
        s = ConversaServidor("Korvel1", "Editor LADDER >>> KORVEL1", l);
    }
};

} // namespace

TEST_F(ServidorPequeno, AClientThatDoesNotReadIsDroppedAfterAnUnbrokenRun) {
    const auto lento = cliente();
    const auto bom = cliente();
    for (auto id : {lento, bom})
        s.recebe(id, q({Tipo::advise, "enviadde", ""}));
    recebidos(s, lento);
    recebidos(s, bom);

    std::vector<std::string> enviados;
    std::string fila_lento;
    // Each text is 91 or 92 bytes before framing, so lento passes 1000 after about ten; 40 is only
    // a bound.
    for (int i = 0; i < 40 && s.aberta(lento); ++i) {
        enviados.push_back(std::to_string(i) + std::string(90, 'x'));
        ASSERT_TRUE(s.define_texto("enviadde", enviados.back()));
        EXPECT_EQ(recebidos(s, bom).size(), 1u);
        // Keeps lento's queue as it stood before the value that overflowed it.
        if (s.aberta(lento)) fila_lento = s.saida(lento);
    }
    ASSERT_FALSE(s.aberta(lento));
    const auto ev = s.eventos();
    ASSERT_EQ(tipos(ev), (std::vector<Ev>{Ev::saiu, Ev::derruba}));
    // The reason for leaving names the queue.
    EXPECT_NE(ev[0].motivo.find("fila"), std::string::npos);
    // Up to the drop its queue held every value, none skipped.
    Decodificador d;
    d.alimenta(fila_lento);
    std::size_t n = 0;
    while (auto m = d.proxima())
        EXPECT_EQ(m->texto, enviados[n++] + "\r\n");
    // Exactly one value, the one that overflowed, is missing from the kept queue.
    EXPECT_EQ(n + 1, enviados.size());
    EXPECT_TRUE(s.aberta(bom));
    // With bom read and lento dropped, nothing is left queued.
    EXPECT_EQ(s.total_filas(), 0u);
}

TEST_F(ServidorPequeno, AllQueuesTogetherStayUnderTheirCapByDroppingTheFurthestBehind) {
    // Three slow readers, each under its own cap; together they would pass the shared one.
    std::vector<IdConexao> ids = {cliente(), cliente(), cliente()};
    for (auto id : ids)
        s.recebe(id, q({Tipo::advise, "enviadde", ""}));
    for (auto id : ids)
        recebidos(s, id);
    // Each round adds an 80-byte text plus framing to every queue.
    const std::string t(80, 'v');
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(s.define_texto("enviadde", t));
        // The second reads a little, the third reads everything.
        s.consumiu(ids[1], 40);
        recebidos(s, ids[2]);
        EXPECT_LE(s.total_filas(), 1500u);
    }
    // ids[0], furthest behind, is the one dropped for memory.
    EXPECT_FALSE(s.aberta(ids[0]));
    EXPECT_TRUE(s.aberta(ids[1]));
    EXPECT_TRUE(s.aberta(ids[2]));
    const auto ev = s.eventos();
    ASSERT_EQ(tipos(ev), (std::vector<Ev>{Ev::saiu, Ev::derruba}));
    EXPECT_EQ(ev[0].conexao, ids[0]);
    EXPECT_NE(ev[0].motivo.find("memória"), std::string::npos);
}

TEST_F(Servidor, AQueueHoldsLittleMoreMemoryThanItsBytesWaitingAndFreesWhatWasSent) {
    const auto lento = cliente();
    const auto bom = cliente();
    for (auto id : {lento, bom}) {
        s.recebe(id, q({Tipo::advise, "enviadde", ""}));
        recebidos(s, id);
    }
    // Two blocks per connection at most beyond the bytes waiting: the one being sent and the one
    // being filled.
    const auto dentro_do_limite = [&] { return s.memoria_filas() <= s.total_filas() + 2 * 2 * bloco_fila; };
    // About 2 MB for the slow reader, with frames longer than a block among them; the other takes
    // each at once.
    std::vector<std::string> enviados;
    for (int i = 0; i < 2000; ++i) {
        // Values 7, 507, 1007 and 1507 are three blocks long; the rest carry 1000 bytes after the
        // number.
        enviados.push_back(std::to_string(i) + std::string(i % 500 == 7 ? 3 * bloco_fila : 1000, 'v'));
        ASSERT_TRUE(s.define_texto("enviadde", enviados.back()));
        ASSERT_EQ(recebidos(s, bom).size(), 1u);
        ASSERT_TRUE(dentro_do_limite()) << s.memoria_filas() << " for " << s.total_filas();
    }
    // More than 2 MB is now waiting for lento.
    EXPECT_GT(s.total_filas(), 2000u * 1000u);
    // Read a little at a time, in order and whole across the blocks.
    std::string lidos;
    // 7000-byte reads split frames across reads and across blocks.
    for (std::string parte; !(parte = toma(s, lento, 7000)).empty();) {
        lidos += parte;
        ASSERT_TRUE(dentro_do_limite()) << s.memoria_filas() << " for " << s.total_filas();
    }
    EXPECT_EQ(s.total_filas(), 0u);
    // Drained, the queues keep at most two blocks in all.
    EXPECT_LE(s.memoria_filas(), 2 * bloco_fila);
    Decodificador d;
    d.alimenta(lidos);
    std::size_t n = 0;
    while (auto m = d.proxima())
        ASSERT_EQ(m->texto, enviados[n++] + "\r\n");
    EXPECT_EQ(n, enviados.size());
    EXPECT_TRUE(s.aberta(lento));
}

TEST_F(Servidor, TextsAndNamesThatCannotTravelAreRefusedAndChangeNothing) {
    // An empty name is refused.
    EXPECT_FALSE(s.cria_item(""));
    // 256 bytes is too long; 255 is accepted below.
    EXPECT_FALSE(s.cria_item(std::string(256, 'x')));
    // A name holding a NUL byte is refused.
    EXPECT_FALSE(s.cria_item(std::string("a\0b", 3)));
    // A name equal to an existing one apart from case is refused.
    EXPECT_FALSE(s.cria_item("ENVIADDE"));
    EXPECT_TRUE(s.cria_item(std::string(255, 'x')));
    EXPECT_FALSE(s.define_texto("Z1", "1"));
    // A text of tamanho_maximo_quadro bytes is refused, and I1 keeps "0".
    EXPECT_FALSE(s.define_texto("I1", std::string(tamanho_maximo_quadro, 'x')));
    EXPECT_EQ(*s.texto("I1"), "0");

    const auto a = cliente();
    // This poke reaches the server as a readable frame and is refused without dropping the
    // connection.
    s.recebe(a, q({Tipo::poke, "I1", std::string(tamanho_maximo_quadro - 4, 'x')}));
    const auto m = recebidos(s, a);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].tipo, Tipo::poke_recusado);
    EXPECT_TRUE(*s.texto("I1") == "0");
}
