#pragma once

/** The share of a stretch of wall time (0 to 1) that the calling thread, the host's message
    thread, spends on the CPU while it runs the message loop for that long: what an open
    editor's timer and repaints cost the host's own interface. */
double occupationFilMessages (int millisecondes);
