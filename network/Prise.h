#pragma once

/** What the member needs of its connection's socket that JUCE's socket class does not say. */
namespace korvane::reseau
{
/** True when the connected socket's local and remote ends are the same address and port: a
    loopback connect that found nobody listening can land on its own ephemeral port (the
    protocol's ports lie in Linux's ephemeral range) and then talks to itself. */
bool priseSurElleMeme (int descripteur) noexcept;

/** Shuts both directions of a connected socket down without closing it: its reader sees the
    end of the stream, while the descriptor stays valid (and cannot be reused) until its
    owner closes it; that close resets the connection, so that a peer still writing gets
    an error at once. */
void couperPrise (int descripteur) noexcept;
} // namespace korvane::reseau
