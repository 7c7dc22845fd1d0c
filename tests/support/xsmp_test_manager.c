/* A session manager for tests: one client at a time, driven by commands on standard input,
 * reporting what the client says on standard output, one line each.
 *
 * Commands: save-shutdown-any, save-shutdown-none, save-checkpoint-any, interact, cancel
 * (shutdown cancelled), save-complete, die.
 * Reports: "address <SESSION_MANAGER>", registered, "property <name>", interact-request,
 * "interact-done cancel=<0|1>", "save-done success=<0|1>", closed. */
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static SmsConn g_client;
static IceConn g_clientIce;

static Status RegisterClient(SmsConn conn, SmPointer data, char* previousId)
{
    (void)data;
    free(previousId);
    char* id = SmsGenerateClientID(conn);
    SmsRegisterClientReply(conn, id != NULL ? id : "test-client");
    free(id);
    puts("registered");
    return 1;
}

static void InteractRequest(SmsConn conn, SmPointer data, int dialogType)
{
    (void)conn, (void)data, (void)dialogType;
    puts("interact-request");
}

static void InteractDone(SmsConn conn, SmPointer data, Bool cancelShutdown)
{
    (void)conn, (void)data;
    printf("interact-done cancel=%d\n", cancelShutdown ? 1 : 0);
}

static void SaveYourselfRequest(SmsConn conn, SmPointer data, int saveType, Bool shutdown, int interactStyle,
                                Bool fast, Bool global)
{
    (void)conn, (void)data, (void)saveType, (void)shutdown, (void)interactStyle, (void)fast, (void)global;
}

static void SaveYourselfPhase2Request(SmsConn conn, SmPointer data)
{
    (void)data;
    SmsSaveYourselfPhase2(conn);
}

static void SaveYourselfDone(SmsConn conn, SmPointer data, Bool success)
{
    (void)conn, (void)data;
    printf("save-done success=%d\n", success ? 1 : 0);
}

static void CloseConnection(SmsConn conn, SmPointer data, int count, char** reasons)
{
    (void)data;
    SmFreeReasons(count, reasons);
    IceConn ice = SmsGetIceConnection(conn);
    SmsCleanUp(conn);
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    g_client = NULL;
    g_clientIce = NULL;
    puts("closed");
}

static void SetProperties(SmsConn conn, SmPointer data, int count, SmProp** props)
{
    (void)conn, (void)data;
    for (int i = 0; i < count; ++i) {
        printf("property %s\n", props[i]->name);
        SmFreeProperty(props[i]);
    }
    free(props);
}

static void DeleteProperties(SmsConn conn, SmPointer data, int count, char** names)
{
    (void)conn, (void)data;
    for (int i = 0; i < count; ++i)
        free(names[i]);
    free(names);
}

static void GetProperties(SmsConn conn, SmPointer data)
{
    (void)data;
    SmsReturnProperties(conn, 0, NULL);
}

static Status NewClient(SmsConn conn, SmPointer data, unsigned long* mask, SmsCallbacks* callbacks,
                        char** failureReason)
{
    (void)data, (void)failureReason;
    g_client = conn;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask
          | SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask
          | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask
          | SmsGetPropertiesProcMask;
    callbacks->register_client.callback = RegisterClient;
    callbacks->interact_request.callback = InteractRequest;
    callbacks->interact_done.callback = InteractDone;
    callbacks->save_yourself_request.callback = SaveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = SaveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = SaveYourselfDone;
    callbacks->close_connection.callback = CloseConnection;
    callbacks->set_properties.callback = SetProperties;
    callbacks->delete_properties.callback = DeleteProperties;
    callbacks->get_properties.callback = GetProperties;
    return 1;
}

/* Tests run on one machine as one user: every local client is let in. */
static Bool AnyHost(char* hostname)
{
    (void)hostname;
    return True;
}

static void Command(const char* line)
{
    if (g_client == NULL) {
        puts("no-client");
        return;
    }
    if (strcmp(line, "save-shutdown-any") == 0)
        SmsSaveYourself(g_client, SmSaveBoth, True, SmInteractStyleAny, False);
    else if (strcmp(line, "save-shutdown-none") == 0)
        SmsSaveYourself(g_client, SmSaveBoth, True, SmInteractStyleNone, False);
    else if (strcmp(line, "save-checkpoint-any") == 0)
        SmsSaveYourself(g_client, SmSaveBoth, False, SmInteractStyleAny, False);
    else if (strcmp(line, "interact") == 0)
        SmsInteract(g_client);
    else if (strcmp(line, "cancel") == 0)
        SmsShutdownCancelled(g_client);
    else if (strcmp(line, "save-complete") == 0)
        SmsSaveComplete(g_client);
    else if (strcmp(line, "die") == 0)
        SmsDie(g_client);
    else
        printf("unknown %s\n", line);
    IceFlush(SmsGetIceConnection(g_client));
}

int main(void)
{
    setvbuf(stdout, NULL, _IOLBF, 0);
    char error[256];
    if (!SmsInitialize("sorikai-tests", "1", NewClient, NULL, AnyHost, sizeof error, error)) {
        fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    int listenCount = 0;
    IceListenObj* listeners = NULL;
    if (!IceListenForConnections(&listenCount, &listeners, sizeof error, error)) {
        fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    /* Local transports only. */
    int kept = 0;
    for (int i = 0; i < listenCount; ++i) {
        IceSetHostBasedAuthProc(listeners[i], AnyHost);
        char* id = IceGetListenConnectionString(listeners[i]);
        if (strncmp(id, "local/", 6) == 0 || strncmp(id, "unix/", 5) == 0)
            listeners[kept++] = listeners[i];
        free(id);
    }
    char* address = IceComposeNetworkIdList(kept, listeners);
    printf("address %s\n", address);
    free(address);

    char line[256];
    size_t used = 0;
    for (;;) {
        struct pollfd fds[16];
        int n = 0;
        fds[n++] = (struct pollfd){.fd = 0, .events = POLLIN};
        for (int i = 0; i < kept && n < 15; ++i)
            fds[n++] = (struct pollfd){.fd = IceGetListenConnectionNumber(listeners[i]), .events = POLLIN};
        IceConn polled = g_clientIce;
        if (polled != NULL)
            fds[n++] = (struct pollfd){.fd = IceConnectionNumber(polled), .events = POLLIN};
        if (poll(fds, n, -1) < 0)
            continue;
        if (fds[0].revents) {
            ssize_t got = read(0, line + used, sizeof line - 1 - used);
            if (got <= 0)
                return 0;
            used += (size_t)got;
            char* end;
            while ((end = memchr(line, '\n', used)) != NULL) {
                *end = '\0';
                Command(line);
                used -= (size_t)(end + 1 - line);
                memmove(line, end + 1, used);
            }
        }
        for (int i = 0; i < kept; ++i) {
            if (!(fds[1 + i].revents & POLLIN))
                continue;
            IceAcceptStatus status;
            IceConn ice = IceAcceptConnection(listeners[i], &status);
            if (ice == NULL)
                continue;
            while (IceConnectionStatus(ice) == IceConnectPending)
                IceProcessMessages(ice, NULL, NULL);
            if (IceConnectionStatus(ice) == IceConnectAccepted)
                g_clientIce = ice;
            else
                IceCloseConnection(ice);
        }
        if (polled != NULL && polled == g_clientIce && (fds[n - 1].revents & (POLLIN | POLLHUP))) {
            IceConn ice = polled;
            if (IceProcessMessages(ice, NULL, NULL) == IceProcessMessagesIOError && g_clientIce == ice) {
                if (g_client != NULL)
                    SmsCleanUp(g_client);
                IceCloseConnection(ice);
                g_client = NULL;
                g_clientIce = NULL;
                puts("closed");
            }
        }
    }
}
