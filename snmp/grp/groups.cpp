#include "snmp/grp/groups.h"

namespace snmp::grivolt {
namespace {

constexpr Field SYSTEM_FIELDS[] = {
    {"sysDescr", "Descr"}, {"sysObjectID", "ObjectId"}, {"sysUpTime", "UpTime"},     {"sysContact", "Contact"},
    {"sysName", "Name"},   {"sysLocation", "Location"}, {"sysServices", "Services"},
};
constexpr Group SYSTEM{
    .heading = "\nSYSTEM group -------------------------\n\n",
    .kind = Kind::Scalars,
    .layout = Layout::LabelledList,
    .fields = SYSTEM_FIELDS,
    .separator = ":  ",
    .labelWidth = 10,
};

constexpr Field SNMP_FIELDS[] = {
    {"snmpInPkts", "InPkts"},
    {"snmpOutPkts", "OutPkts"},
    {"snmpInBadVersions", "InBadVersions"},
    {"snmpInBadCommunityNames", "InBadCommunityNames"},
    {"snmpInBadCommunityUses", "InBadCommunityUses"},
    {"snmpInASNParseErrs", "InASNParseErrs"},
    {"snmpInTooBigs", "InTooBigs"},
    {"snmpInNoSuchNames", "InNoSuchNames"},
    {"snmpInBadValues", "InBadValues"},
    {"snmpInReadOnlys", "InReadOnlys"},
    {"snmpInGenErrs", "InGenErrs"},
    {"snmpInTotalReqVars", "InTotalReqVars"},
    {"snmpInTotalSetVars", "InTotalSetVars"},
    {"snmpInGetRequests", "InGetRequests"},
    {"snmpInGetNexts", "InGetNexts"},
    {"snmpInSetRequests", "InSetRequests"},
    {"snmpInGetResponses", "InGetResponses"},
    {"snmpInTraps", "InTraps"},
    {"snmpOutTooBigs", "OutTooBigs"},
    {"snmpOutNoSuchNames", "OutNoSuchNames"},
    {"snmpOutBadValues", "OutBadValues"},
    {"snmpOutGenErrs", "OutGenErrs"},
    {"snmpOutGetRequests", "OutGetRequests"},
    {"snmpOutGetNexts", "OutGetNexts"},
    {"snmpOutSetRequests", "OutSetRequests"},
    {"snmpOutGetResponses", "OutGetResponses"},
    {"snmpOutTraps", "OutTraps"},
    {"snmpEnableAuthenTraps", "EnableAuthenTraps"},
};
constexpr Group SNMP{
    .heading = "\nSNMP group ---------------------------\n\n",
    .kind = Kind::Scalars,
    .layout = Layout::LabelledList,
    .fields = SNMP_FIELDS,
    .separator = ":  ",
    .labelWidth = 20,
};

constexpr Field IP_FIELDS[] = {
    {"ipForwarding", "Forwarding"},
    {"ipDefaultTTL", "DefaultTTL"},
    {"ipInReceives", "ipInReceives"},
    {"ipInHdrErrors", "ipInHdrErrors"},
    {"ipInAddrErrors", "ipInAddrErrors"},
    {"ipForwDatagrams", "ipForwDatagrams"},
    {"ipInUnknownProtos", "ipInUnknownProtos"},
    {"ipInDiscards", "ipInDiscards"},
    {"ipInDelivers", "ipInDelivers"},
    {"ipOutRequests", "OutRequests"},
    {"ipOutDiscards", "OutDiscards"},
    {"ipOutNoRoutes", "OutNoRoutes"},
    {"ipReasmTimeout", "ReasmTimeout"},
    {"ipReasmReqds", "ReasmReqds"},
    {"ipReasmOKs", "ReasmOKs"},
    {"ipReasmFails", "ReasmFails"},
    {"ipFragOKs", "FragOKs"},
    {"ipFragFails", "FragFails"},
    {"ipFragCreates", "FragCreates"},
};
constexpr Group IP{
    .heading = "IP group -------------------------------\n\n",
    .kind = Kind::Scalars,
    .layout = Layout::LabelledList,
    .fields = IP_FIELDS,
    .separator = ":  ",
    .labelWidth = 20,
};

constexpr Field UDP_FIELDS[] = {
    {"udpInDatagrams", "InDatagrams"},
    {"udpNoPorts", "NoPorts"},
    {"udpInErrors", "InErrors"},
    {"udpOutDatagrams", "OutDatagrams"},
};
constexpr Group UDP{
    .heading = "\nUDP group-----------------------------\n\n",
    .kind = Kind::Scalars,
    .layout = Layout::LabelledList,
    .fields = UDP_FIELDS,
    .separator = ":  ",
    .labelWidth = 16,
};

constexpr Field TCP_FIELDS[] = {
    {"tcpRtoAlgorithm", "RtoAlgorithm"},
    {"tcpRtoMin", "RtoMin"},
    {"tcpRtoMax", "RtoMax"},
    {"tcpMaxConn", "MaxConn"},
    {"tcpActiveOpens", "ActiveOpens"},
    {"tcpPassiveOpens", "PassiveOpens"},
    {"tcpAttemptFails", "AttemptFails"},
    {"tcpEstabResets", "EstabResets"},
    {"tcpCurrEstab", "CurrEstab"},
    {"tcpInSegs", "InSegs"},
    {"tcpOutSegs", "OutSegs"},
    {"tcpRetransSegs", "RetransSegs"},
    {"tcpInErrs", "InErr"},
    {"tcpOutRsts", "OutRsts"},
};
constexpr Group TCP{
    .heading = "\nTCP group-----------------------------\n\n",
    .kind = Kind::Scalars,
    .layout = Layout::LabelledList,
    .fields = TCP_FIELDS,
    .separator = ":  ",
    .labelWidth = 16,
};

constexpr Field ICMP_FIELDS[] = {
    {"icmpInMsgs", "InMsgs"},
    {"icmpInErrors", "InErrors"},
    {"icmpInDestUnreachs", "InDestUnreachs"},
    {"icmpInTimeExcds", "InTimeExcds"},
    {"icmpInParmProbs", "InParmProbs"},
    {"icmpInSrcQuenchs", "InSrcQuenchs"},
    {"icmpInRedirects", "InRedirects"},
    {"icmpInEchos", "InEchos"},
    {"icmpInEchoReps", "InEchoReps"},
    {"icmpInTimestamps", "InTimestamps"},
    {"icmpInTimestampReps", "InTimestampReps"},
    {"icmpInAddrMasks", "InAddrMasks"},
    {"icmpInAddrMaskReps", "InAddrMaskReps"},
    {"icmpOutMsgs", "OutMsgs"},
    {"icmpOutErrors", "OutErrors"},
    {"icmpOutDestUnreachs", "OutDestUnreachs"},
    {"icmpOutTimeExcds", "OutTimeExcds"},
    {"icmpOutParmProbs", "OutParmProbs"},
    {"icmpOutSrcQuenchs", "OutSrcQuenchs"},
    {"icmpOutRedirects", "OutRedirects"},
    {"icmpOutEchos", "OutEchos"},
    {"icmpOutEchoReps", "OutEchoReps"},
    {"icmpOutTimestamps", "OutTimestamps"},
    {"icmpOutTimestampReps", "OutTimestampReps"},
    {"icmpOutAddrMasks", "OutAddrMasks"},
    {"icmpOutAddrMaskReps", "OutAddrMaskReps"},
};
constexpr Group ICMP{
    .heading = "\nICMP group----------------------------\n\n",
    .kind = Kind::Scalars,
    .layout = Layout::LabelledList,
    .fields = ICMP_FIELDS,
    .separator = ":  ",
    .labelWidth = 20,
};

constexpr Field DPI_FIELDS[] = {
    {"dpiPort", "dpiPort"},
    {"dpiPortForTCP", "dpiPortForTCP"},
    {"dpiPortForUDP", "dpiPortForUDP"},
};
constexpr Group DPI{
    .heading = "\ndpi20MIB group -----------------------\n\n",
    .kind = Kind::Scalars,
    .layout = Layout::LabelledList,
    .fields = DPI_FIELDS,
    .separator = ":  ",
    .labelWidth = 14,
};

constexpr Field SUB_AGENTS_FIELDS[] = {
    {"saDefaultTimeout", "saDefaultTimeout"},       {"saMaxTimeout", "saMaxTimeout"},
    {"saAllowDuplicateIDs", "saAllowDuplicateIDs"}, {"saNumber", "saNumber"},
    {"saAllPacketsIn", "saAllPacketsIn"},           {"saAllPacketsOut", "saAllPacketsOut"},
};
constexpr Group SUB_AGENTS{
    .heading = "\nsaMIB group --------------------------\n\n",
    .kind = Kind::Scalars,
    .layout = Layout::LabelledList,
    .fields = SUB_AGENTS_FIELDS,
    .separator = ":  ",
    .labelWidth = 20,
};

constexpr Field INTERFACE_TABLE_FIELDS[] = {
    {"ifIndex", "Index"},
    {"ifDescr", "Descr"},
    {"ifType", "Type"},
    {"ifMtu", "Mtu"},
    {"ifSpeed", "Speed"},
    {"ifPhysAddress", "PhysAddress"},
    {"ifAdminStatus", "AdminStatus"},
    {"ifOperStatus", "OperStatus"},
    {"ifLastChange", "LastChange"},
    {"ifInOctets", "InOctets"},
    {"ifInUcastPkts", "InUcastPkts"},
    {"ifInNUcastPkts", "InNUcastPkts"},
    {"ifInDiscards", "InDiscards"},
    {"ifInErrors", "InErrors"},
    {"ifInUnknownProtos", "InUnknownProtos"},
    {"ifOutOctets", "OutOctets"},
    {"ifOutUcastPkts", "OutUcastPkts"},
    {"ifOutNUcastPkts", "OutNUcastPkts"},
    {"ifOutDiscards", "OutDiscards"},
    {"ifOutErrors", "OutErrors"},
    {"ifOutQLen", "OutQLen"},
    {"ifSpecific", "Specific"},
};
constexpr Group INTERFACE_TABLE{
    .heading = "\nInterface table ----------------------\n\n",
    .kind = Kind::Table,
    .layout = Layout::LabelledList,
    .fields = INTERFACE_TABLE_FIELDS,
    .separator = ": ",
    .labelWidth = 16,
};

constexpr Field ROUTING_TABLE_FIELDS[] = {
    {"ipRouteDest", "    destination", 15},
    {"ipRouteIfIndex", " if", 2},
    {"ipRouteMetric1", " m1", 2},
    {"ipRouteMetric2", " m2", 2},
    {"ipRouteMetric3", " m3", 2},
    {"ipRouteMetric4", " m4", 2},
    {"ipRouteNextHop", "         gateway", 15},
    {"ipRouteType", " ty", 2},
    {"ipRouteProto", " pr", 2},
    {"ipRouteAge", "      age", 8},
    {"ipRouteMask", "            mask", 15},
};
constexpr Group ROUTING_TABLE{
    .heading = "\nIP routing table ---------------------\n\n",
    .kind = Kind::Table,
    .layout = Layout::Rows,
    .fields = ROUTING_TABLE_FIELDS,
    .separator = " ",
};

constexpr Field ADDRESS_TABLE_FIELDS[] = {
    {"ipAdEntAddr", "         address", 4},     {"ipAdEntIfIndex", "  intrf", 4},
    {"ipAdEntNetMask", "         mask", 4},     {"ipAdEntBcastAddr", "   bcast", 4},
    {"ipAdEntReasmMaxSize", "       reasm", 4},
};
constexpr Group ADDRESS_TABLE{
    .heading = "\nIP address table ---------------------\n\n",
    .kind = Kind::Table,
    .layout = Layout::Rows,
    .fields = ADDRESS_TABLE_FIELDS,
    .separator = "",
    .narrowLength = 3,
};

constexpr Field CONNECTION_TABLE_FIELDS[] = {
    {"tcpConnState", "    state", 7},       {"tcpConnLocalAddress", "        l_addr", 7},
    {"tcpConnLocalPort", "    lport", 7},   {"tcpConnRemAddress", "       r_addr", 7},
    {"tcpConnRemPort", "        rport", 7},
};
constexpr Group CONNECTION_TABLE{
    .heading = "\nTCP connection table -----------------\n\n",
    .kind = Kind::Table,
    .layout = Layout::Rows,
    .fields = CONNECTION_TABLE_FIELDS,
    .separator = "",
    .narrowLength = 4,
};

constexpr Field ARP_TABLE_FIELDS[] = {
    {"atIfIndex", "intrf", 5},
    {"atNetAddress", "       ip address", 5},
    {"atPhysAddress", "  hardware address", 5},
};
constexpr Group ARP_TABLE{
    .heading = "\nARP table ----------------------------\n\n",
    .kind = Kind::Table,
    .layout = Layout::Rows,
    .fields = ARP_TABLE_FIELDS,
    .separator = " ",
    .narrowLength = 4,
};

constexpr Field LISTENER_TABLE_FIELDS[] = {
    {"udpLocalAddress", "         address", 16},
    {"udpLocalPort", "            port", 16},
};
constexpr Group LISTENER_TABLE{
    .heading = "\nUDP connection table -----------------\n\n",
    .kind = Kind::Table,
    .layout = Layout::Rows,
    .fields = LISTENER_TABLE_FIELDS,
    .separator = "",
};

constexpr Field MEDIA_TABLE_FIELDS[] = {
    {"ipNetToMediaIfIndex", "index", 5},
    {"ipNetToMediaNetAddress", "      net address", 5},
    {"ipNetToMediaType", "  type", 5},
    {"ipNetToMediaPhysAddress", "  hardware address", 5},
};
constexpr Group MEDIA_TABLE{
    .heading = "\nNet to media table -------------------\n\n",
    .kind = Kind::Table,
    .layout = Layout::Rows,
    .fields = MEDIA_TABLE_FIELDS,
    .separator = " ",
    .narrowLength = 4,
};

constexpr Field SUB_AGENT_TABLE_FIELDS[] = {
    {"saIndex", "In ", 2},
    {"saStatus", "St ", 2},
    {"saStatusChangeTime", "ChangeTime ", 10, ValueFormat::Raw},
    {"saProtocol", "Proto ", 1},
    {"saProtocolVersion", "", 1},
    {"saProtocolRelease", "", 1},
    {"saTransport", "Tr ", 2},
    {"saTimeout", "To ", 2},
    {"saMaxVarBinds", "Mvb ", 3},
    {"saPacketsIn", " PkIn ", 5},
    {"saPacketsOut", "PkOut ", 5},
    {"saIdentifier", "Agent OID [Description [Taddress]]", 0},
    {"saDescription", "", 0},
    {"saTransportAddress", "", 0},
};
constexpr Group SUB_AGENT_TABLE{
    .heading = "\nSubAgent Table -----------------------\n\n",
    .kind = Kind::Table,
    .layout = Layout::Rows,
    .fields = SUB_AGENT_TABLE_FIELDS,
    .separator = " ",
};

constexpr Field SUB_AGENT_TREE_TABLE_FIELDS[] = {
    {"saTindex", "Index ", 5},
    {"saTstatus", "State ", 5},
    {"saTtimeout", "T-out ", 5},
    {"saTpriority", "  Priority  Subtree ", 10},
    {.variable = "saTsubtree", .label = "", .indent = 1},
};
constexpr Group SUB_AGENT_TREE_TABLE{
    .heading = "\nSubAgent Table -----------------------\n\n",
    .kind = Kind::Table,
    .layout = Layout::Rows,
    .fields = SUB_AGENT_TREE_TABLE_FIELDS,
    .separator = " ",
};

constexpr std::size_t WITHOUT_ADDRESS = 1;
constexpr std::size_t WITHOUT_DESCRIPTION = 2;

constexpr GroupName GROUP_NAMES[] = {
    {"sys", &SYSTEM},
    {"system", &SYSTEM},
    {"snmp", &SNMP},
    {"ip", &IP},
    {"udp", &UDP},
    {"tcp", &TCP},
    {"icmp", &ICMP},
    {"iproute", &ROUTING_TABLE},
    {"ipaddr", &ADDRESS_TABLE},
    {"tcptab", &CONNECTION_TABLE},
    {"tcptable", &CONNECTION_TABLE},
    {"arptab", &ARP_TABLE},
    {"arptable", &ARP_TABLE},
    {"iftab", &INTERFACE_TABLE},
    {"iftable", &INTERFACE_TABLE},
    {"udptab", &LISTENER_TABLE},
    {"udptable", &LISTENER_TABLE},
    {"mediatab", &MEDIA_TABLE},
    {"mediatable", &MEDIA_TABLE},
    {"dpi", &DPI},
    {"dpi20mib", &DPI},
    {"sa", &SUB_AGENTS},
    {"samib", &SUB_AGENTS},
    {"satab", &SUB_AGENT_TABLE, WITHOUT_DESCRIPTION},
    {"satable", &SUB_AGENT_TABLE, WITHOUT_DESCRIPTION},
    {"satablelong", &SUB_AGENT_TABLE, WITHOUT_ADDRESS},
    {"satablecomp", &SUB_AGENT_TABLE},
    {"satablecomplete", &SUB_AGENT_TABLE},
    {"satreetable", &SUB_AGENT_TREE_TABLE},
    {"satree", &SUB_AGENT_TREE_TABLE},
};

}  // namespace

std::span<const GroupName> groupNames() {
    return GROUP_NAMES;
}

}  // namespace snmp::grivolt
