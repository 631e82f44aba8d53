route -fh
arp -f
ifconfig lo 127.0.0.1
