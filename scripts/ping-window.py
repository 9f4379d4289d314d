#!/usr/bin/python3
"""Measures, from outside the program, how long its window leaves the window system waiting.

Every 100 ms it sends the window a _NET_WM_PING (the window manager's "are you alive" message)
and takes the time until the program's answer arrives; it prints the largest gap between the
answers and the slowest answer. Needs python3-xlib and an X display without a window manager
(the answers go to the root window, which this script watches as a window manager would).
Usage: ping-window.py <window id, e.g. from xdotool search --name> <seconds>
"""
import sys
import time

from Xlib import X, display
from Xlib.protocol import event


def main():
    window_id, seconds = sys.argv[1], float(sys.argv[2])
    d = display.Display()
    root = d.screen().root
    root.change_attributes(event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
    ping = d.intern_atom("_NET_WM_PING")
    protocols = d.intern_atom("WM_PROTOCOLS")

    target = d.create_resource_object("window", int(window_id, 0))
    sent = {}
    answers = []
    slowest = 0.0
    start = time.monotonic()
    next_ping = start
    stamp = 1
    while time.monotonic() - start < seconds:
        now = time.monotonic()
        if now >= next_ping:
            message = event.ClientMessage(window=target, client_type=protocols,
                                          data=(32, [ping, stamp, target.id, 0, 0]))
            target.send_event(message)
            d.flush()
            sent[stamp] = now
            stamp += 1
            next_ping = now + 0.1
        while d.pending_events():
            e = d.next_event()
            if e.type == X.ClientMessage and e.client_type == protocols:
                _, data = e.data
                if data[0] == ping and data[1] in sent:
                    at = time.monotonic()
                    slowest = max(slowest, at - sent.pop(data[1]))
                    answers.append(at)
        time.sleep(0.005)
    gaps = [b - a for a, b in zip(answers, answers[1:])]
    print("answers %d, largest gap between answers %.3f s, slowest answer %.3f s, unanswered %d"
          % (len(answers), max(gaps) if gaps else float("nan"), slowest, len(sent)))


if __name__ == "__main__":
    main()
