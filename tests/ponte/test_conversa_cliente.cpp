// The client's conversation rules, fed the server's frames by hand, and both sides wired together
// without sockets.

#include "ponte/conversa_cliente.h"
#include "ponte/conversa_servidor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace korvel::ponte;

namespace {

// The service and topic joined by a bar, sent as the text of each conecta request in these tests.
const std::string conversa = "Korvel1|Editor LADDER >>> KORVEL1";

// Dereferences codifica's result unchecked, so every message passed here must be one that encodes.
std::string q(const Mensagem& m) {
    return *codifica(m);
}

// A fresh decoder takes all the bytes and yields complete messages until it has none left; bytes
// of a partial trailing frame are left unread.
std::vector<Mensagem> decodifica(const std::string& bytes) {
    Decodificador d;
    d.alimenta(bytes);
    std::vector<Mensagem> r;
    while (auto m = d.proxima())
        r.push_back(*m);
    return r;
}

// Drains the delivery queue, so a second call straight after returns nothing.
std::vector<ConversaCliente::Entrega> entregas(ConversaCliente& c) {
    std::vector<ConversaCliente::Entrega> r;
    while (auto e = c.proxima_entrega())
        r.push_back(*e);
    return r;
}

// A client whose conversation the server has accepted.
struct Cliente : ::testing::Test {
    ConversaCliente c;
    void SetUp() override {
        // The id returned is the handle the reply is later looked up by.
        const auto id = c.pede({Tipo::conecta, "", conversa});
        // The acceptance arrives as raw frame bytes, as the transport would deliver them.
        c.recebe(q({Tipo::conexao_aceita, "", ""}));
        ASSERT_TRUE(c.resposta(id)->ok);
        ASSERT_TRUE(c.aceita());
        // Discards the queued conecta frame so each test sees only the bytes its own requests
        // produce.
        c.retira_saida();
    }
};

} // namespace

TEST(ConversaCliente, RequestsWaitForTheConversationToBeAccepted) {
    ConversaCliente c;
    // Asking before conecta gets an immediate refusal rather than being queued.
    const auto cedo = c.pede({Tipo::advise, "enviadde", ""});
    EXPECT_EQ(c.resposta(cedo)->texto, "a conversa não está aberta");
    const auto conecta = c.pede({Tipo::conecta, "", conversa});
    EXPECT_EQ(decodifica(c.retira_saida()), (std::vector<Mensagem>{{Tipo::conecta, "", conversa}}));
    // Empty, not a failure: the conecta frame has gone out but no answer has come yet.
    EXPECT_FALSE(c.resposta(conecta));
    // A second conecta while the first is pending is refused at once.
    EXPECT_FALSE(c.resposta(c.pede({Tipo::conecta, "", conversa}))->ok); // one at a time

    c.recebe(q({Tipo::conexao_recusada, "", "tópico desconhecido: \"x\""}));
    const auto r = c.resposta(conecta);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok);
    EXPECT_EQ(r->texto, "tópico desconhecido: \"x\"");
    EXPECT_FALSE(c.aceita());
    EXPECT_TRUE(entregas(c).empty()); // never open, so no end to announce
}

TEST_F(Cliente, RepliesAnswerRequestsInOrderAndValuesQueueBetweenThem) {
    // The three requests are sent together without waiting for replies.
    const auto a = c.pede({Tipo::advise, "enviadde", ""});
    const auto p = c.pede({Tipo::poke, "I1", "1"});
    const auto r = c.pede({Tipo::request, "Z1", ""});
    EXPECT_EQ(decodifica(c.retira_saida()).size(), 3u);
    // The dados frames between replies do not answer any request; each reply goes to the oldest
    // request still waiting.
    c.recebe(q({Tipo::advise_aceito, "enviadde", ""}) + q({Tipo::dados, "enviadde", "0\r\n"}) +
             q({Tipo::poke_aceito, "I1", ""}) + q({Tipo::dados, "enviadde", "1\r\n"}) +
             q({Tipo::request_recusado, "Z1", "item desconhecido: \"Z1\""}));
    EXPECT_TRUE(c.resposta(a)->ok);
    EXPECT_TRUE(c.resposta(p)->ok);
    const auto rr = c.resposta(r);
    EXPECT_FALSE(rr->ok);
    EXPECT_EQ(rr->texto, "item desconhecido: \"Z1\"");
    EXPECT_FALSE(c.resposta(a)); // taken
    const auto e = entregas(c);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].texto, "0\r\n");
    EXPECT_EQ(e[1].texto, "1\r\n");
}

TEST_F(Cliente, ValuesComeOnlyForHotLinksTheServerAcceptedAndTheProgramHolds) {
    const auto a = c.pede({Tipo::advise, "enviadde", ""});
    const auto recusado = c.pede({Tipo::advise, "Z1", ""});
    const auto abandonado = c.pede({Tipo::advise, "I1", ""});
    // After desiste the program no longer wants this advise, so its later acceptance must not open
    // a link.
    c.desiste(abandonado);
    // Values for an item never advised, a refused advise and the abandoned one are all dropped;
    // "ENVIADDE" still reaches the accepted "enviadde".
    c.recebe(q({Tipo::dados, "M15", "nunca pedido\r\n"}) + q({Tipo::advise_aceito, "enviadde", ""}) +
             q({Tipo::dados, "ENVIADDE", "1\r\n"}) + q({Tipo::advise_recusado, "Z1", "item desconhecido"}) +
             q({Tipo::dados, "Z1", "recusado\r\n"}) + q({Tipo::advise_aceito, "I1", ""}) +
             q({Tipo::dados, "I1", "abandonado\r\n"}));
    EXPECT_TRUE(c.resposta(a)->ok);
    EXPECT_FALSE(c.resposta(recusado)->ok);
    // Unwanted values are dropped quietly, unlike the unexpected replies in a later test, which
    // end the conversation.
    EXPECT_FALSE(c.terminada());
    auto e = entregas(c);
    ASSERT_EQ(e.size(), 1u); // names ignore case
    EXPECT_EQ(e[0].texto, "1\r\n");

    // A value already on its way when the program unlinked is dropped.
    ASSERT_TRUE(c.unadvise("enviadde"));
    c.recebe(q({Tipo::dados, "enviadde", "2\r\n"}));
    EXPECT_TRUE(entregas(c).empty());
    EXPECT_FALSE(c.terminada());
}

TEST_F(Cliente, ALateReplyToAnAbandonedRequestIsDiscarded) {
    const auto velho = c.pede({Tipo::request, "I1", ""});
    c.desiste(velho);
    const auto novo = c.pede({Tipo::request, "I2", ""});
    // The abandoned request still takes the first reply, so novo stays unanswered until its own
    // reply arrives.
    c.recebe(q({Tipo::resposta, "I1", "velho\r\n"}));
    EXPECT_FALSE(c.resposta(velho));
    EXPECT_FALSE(c.resposta(novo));
    c.recebe(q({Tipo::resposta, "I2", "novo\r\n"}));
    EXPECT_EQ(c.resposta(novo)->texto, "novo\r\n");
}

TEST_F(Cliente, WhatTheServerShouldNotSendEndsTheConversation) {
    // Each case pairs bytes the server should not send with the reason the client must record.
    struct Caso {
        const char* nome;
        std::string bytes;
        std::string motivo;
    };
    const std::vector<Caso> casos = {
        {"a reply nobody asked for", q({Tipo::poke_aceito, "I1", ""}),
         "resposta inesperada do servidor: poke_aceito"},
        {"the wrong reply", q({Tipo::resposta, "I1", "0\r\n"}), "resposta inesperada do servidor: resposta"},
        {"a client's kind", q({Tipo::advise, "I1", ""}), "resposta inesperada do servidor: advise"},
        {"the server's end", q({Tipo::fim, "", ""}), "o servidor encerrou a conversa"},
        {"a broken frame", std::string("\0\0\0\2\x63\0", 6),
         "o servidor enviou um tipo de quadro desconhecido"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ConversaCliente k;
        k.pede({Tipo::conecta, "", conversa});
        k.recebe(q({Tipo::conexao_aceita, "", ""}));
        // In the first case no request is pending, so poke_aceito answers nothing and the reply
        // check below is skipped.
        const auto pendente =
            caso.nome == std::string("a reply nobody asked for") ? 0 : k.pede({Tipo::advise, "enviadde", ""});
        // A valid value follows the bad bytes in the same read; once the conversation has ended it
        // must not be delivered.
        k.recebe(caso.bytes + q({Tipo::dados, "enviadde", "depois\r\n"}));
        EXPECT_TRUE(k.terminada());
        EXPECT_EQ(k.motivo(), caso.motivo);
        if (pendente) {
            // The pending request fails with the same reason as the conversation.
            EXPECT_EQ(k.resposta(pendente)->texto, caso.motivo);
        }
        const auto e = entregas(k);
        ASSERT_EQ(e.size(), 1u); // the end, and nothing after it
        EXPECT_TRUE(e[0].fim);
        // Once ended, every new request is refused at once.
        EXPECT_FALSE(k.resposta(k.pede({Tipo::request, "I1", ""}))->ok);
    }
}

TEST_F(Cliente, ItsOwnEndSendsFimAndAnnouncesNothing) {
    const auto p = c.pede({Tipo::request, "I1", ""});
    // Clears the request frame so only what encerra queues is checked.
    c.retira_saida();
    // No link is held for enviadde in this fixture, so this value is not delivered.
    c.recebe(q({Tipo::dados, "enviadde", "1\r\n"}));
    c.encerra();
    EXPECT_EQ(decodifica(c.retira_saida()), (std::vector<Mensagem>{{Tipo::fim, "", ""}}));
    // The request still pending when the client ends is failed.
    EXPECT_FALSE(c.resposta(p)->ok);
    EXPECT_TRUE(entregas(c).empty());
    EXPECT_FALSE(c.unadvise("enviadde"));
    // A dropped socket after the client's own end adds no second end.
    c.caiu("depois");
    EXPECT_TRUE(entregas(c).empty());
}

TEST(ConversaCliente, TalksToTheServerCoreWithoutSockets) {
    ConversaServidor s("Korvel1", "Editor LADDER >>> KORVEL1");
    std::vector<std::string> pokes;
    s.cria_item("enviadde");
    s.cria_item("I1", "0", [&](const std::string& i, const std::string& t) { pokes.push_back(i + "=" + t); });
    const auto id = *s.abre().id;
    ConversaCliente c;
    // One round trip: the client's queued bytes go to the server, then everything the server
    // queued comes back and is marked consumed so it is not sent twice.
    const auto leva = [&] {
        s.recebe(id, c.retira_saida());
        const std::string volta(s.saida(id));
        s.consumiu(id, volta.size());
        c.recebe(volta);
    };
    const auto conecta = c.pede({Tipo::conecta, "", conversa});
    leva();
    ASSERT_TRUE(c.resposta(conecta)->ok);
    const auto a = c.pede({Tipo::advise, "enviadde", ""});
    const auto p = c.pede({Tipo::poke, "I1", "1"});
    leva();
    // Changing an advised item pushes a value with no request behind it.
    s.define_texto("enviadde", "Q1");
    leva();
    EXPECT_TRUE(c.resposta(a)->ok);
    EXPECT_TRUE(c.resposta(p)->ok);
    EXPECT_EQ(pokes, std::vector<std::string>{"I1=1"});
    const auto e = entregas(c);
    ASSERT_EQ(e.size(), 2u);
    // e[0] is the text the item held when the advise was accepted; e[1] is the change.
    EXPECT_EQ(e[1].texto, "Q1\r\n");

    // The server's own end reaches the client as a fim frame on the next round trip.
    s.encerra();
    leva();
    EXPECT_TRUE(c.terminada());
    EXPECT_EQ(c.motivo(), "o servidor encerrou a conversa");
}
