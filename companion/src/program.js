'use strict'
// The connection to one Kinewipe: its event stream (/api/events, the state
// pushed on every change) and its requests. It connects again by itself,
// with a growing pause, and says in words why it cannot connect.

const http = require('node:http')
const { EventEmitter } = require('node:events')
const WebSocket = require('ws')

const kFirstRetryMs = 500
const kLongestRetryMs = 5000
// A far end gone without a close (a pulled cable) is noticed within two of these.
const kPingMs = 5000
const kRequestTimeoutMs = 5000
// Kinewipe's states are a few hundred bytes; anything far larger is not it.
const kLargestMessage = 64 * 1024
const kLargestReply = 64 * 1024

const kPortStates = ['open', 'closed', 'missing', 'denied', 'busy', 'lost']

// Whether `state` is what Kinewipe sends: the fields the module reads, of
// their types. Fields that arrive with later versions may be absent.
function is_kinewipe_state(state) {
	return (
		state !== null &&
		typeof state === 'object' &&
		typeof state.version === 'string' &&
		kPortStates.includes(state.port_state) &&
		Number.isInteger(state.motion) &&
		Number.isInteger(state.line_a) &&
		Number.isInteger(state.line_b) &&
		typeof state.running === 'boolean' &&
		(state.next === 'standby' || state.next === 'start') &&
		(state.rev === undefined || Number.isInteger(state.rev))
	)
}

function authority(host, port) {
	return `${host.includes(':') ? `[${host}]` : host}:${port}`
}

// Why the program could not be reached, for the connection's status line.
function network_cause(error, host, port) {
	const where = authority(host, port)
	switch (error.code) {
		case 'ECONNREFUSED':
			return `refused: nothing listens on ${where} (is kinewipe running with --remote ${port}?)`
		case 'ENOTFOUND':
		case 'EAI_AGAIN':
			return `host not found: ${host}`
		case 'ETIMEDOUT':
		case 'EHOSTUNREACH':
		case 'ENETUNREACH':
			return `no answer from ${where}`
		case 'ECONNRESET':
			return `${where} reset the connection`
		default:
			return `cannot connect to ${where}: ${error.message}`
	}
}

function not_kinewipe(host, port) {
	return `not Kinewipe: ${authority(host, port)} answers, but not with Kinewipe's state`
}

// An HTTP answer where the event stream should have begun.
function refusal_cause(status, body, hasToken, host, port) {
	let said = ''
	try {
		said = String(JSON.parse(body).error ?? '')
	} catch {
		return { level: 'failure', message: not_kinewipe(host, port) }
	}
	if (status === 401)
		return { level: 'token', message: hasToken ? 'the token does not match' : 'a token is needed' }
	if (status === 403 || status === 503) return { level: 'failure', message: `refused by Kinewipe: ${said}` }
	return { level: 'failure', message: not_kinewipe(host, port) }
}

class Program extends EventEmitter {
	// Emits 'state' (state, fresh: the first of a connection), 'connected',
	// 'disconnected' and 'trouble' ({level: 'failure' | 'token', message}).
	constructor({ host, port, token }) {
		super()
		this.host = host
		this.port = port
		this.token = token
		// Bumped on each connection, so that an answer from an earlier one is not taken for news.
		this.generation = 0
		this.connected = false
		this._socket = null
		this._retryMs = kFirstRetryMs
		this._retryTimer = null
		this._pingTimer = null
		this._closed = false
		this._agent = new http.Agent({ keepAlive: true, maxSockets: 4, timeout: 10000 })
	}

	start() {
		this._connect()
	}

	close() {
		this._closed = true
		clearTimeout(this._retryTimer)
		this._drop()
		this._agent.destroy()
	}

	_headers() {
		return this.token ? { Authorization: `Bearer ${this.token}` } : {}
	}

	_connect() {
		if (this._closed) return
		const socket = new WebSocket(`ws://${authority(this.host, this.port)}/api/events`, {
			headers: this._headers(),
			maxPayload: kLargestMessage,
			handshakeTimeout: kRequestTimeoutMs,
			followRedirects: false,
		})
		this._socket = socket
		let trouble = null
		let alive = true
		let silence = null
		const give_up = (why) => {
			trouble = why
			socket.terminate()
		}
		socket.on('unexpected-response', (request, response) => {
			let body = ''
			response.setEncoding('utf8')
			response.on('data', (chunk) => {
				body += chunk
				if (body.length > kLargestReply) give_up({ level: 'failure', message: not_kinewipe(this.host, this.port) })
			})
			response.on('end', () => give_up(refusal_cause(response.statusCode, body, !!this.token, this.host, this.port)))
			response.on('error', () => socket.terminate())
		})
		// Kinewipe sends its state as soon as the stream opens.
		socket.on('open', () => {
			silence = setTimeout(
				() => give_up({ level: 'failure', message: not_kinewipe(this.host, this.port) }),
				kRequestTimeoutMs,
			)
		})
		socket.on('error', (error) => {
			trouble ??= { level: 'failure', message: network_cause(error, this.host, this.port) }
		})
		socket.on('pong', () => {
			alive = true
		})
		socket.on('message', (data, isBinary) => {
			let state = null
			try {
				state = isBinary ? null : JSON.parse(data.toString('utf8'))
			} catch {
				state = null
			}
			if (!is_kinewipe_state(state)) {
				give_up({ level: 'failure', message: not_kinewipe(this.host, this.port) })
				return
			}
			const fresh = !this.connected
			if (fresh) {
				clearTimeout(silence)
				this.connected = true
				this.generation += 1
				this._retryMs = kFirstRetryMs
				this._pingTimer = setInterval(() => {
					if (!alive) {
						socket.terminate()
						return
					}
					alive = false
					socket.ping()
				}, kPingMs)
				this.emit('connected')
			}
			this.emit('state', state, fresh)
		})
		socket.on('close', () => {
			clearTimeout(silence)
			if (this._socket !== socket) return
			const wasConnected = this.connected
			this._drop()
			if (this._closed) return
			if (wasConnected) this.emit('disconnected')
			else this.emit('trouble', trouble ?? { level: 'failure', message: not_kinewipe(this.host, this.port) })
			this._retryTimer = setTimeout(() => this._connect(), wasConnected ? kFirstRetryMs : this._retryMs)
			if (!wasConnected) this._retryMs = Math.min(this._retryMs * 2, kLongestRetryMs)
		})
	}

	_drop() {
		clearInterval(this._pingTimer)
		this._pingTimer = null
		this.connected = false
		const socket = this._socket
		this._socket = null
		if (socket) {
			socket.removeAllListeners('message')
			socket.on('error', () => {})
			socket.terminate()
		}
	}

	// One API request; resolves to {status, body (parsed JSON, or null), generation}.
	request(method, path, json) {
		const payload = json === undefined ? null : Buffer.from(JSON.stringify(json))
		const generation = this.generation
		return new Promise((resolve, reject) => {
			const request = http.request(
				{
					host: this.host,
					port: this.port,
					method,
					path,
					agent: this._agent,
					timeout: kRequestTimeoutMs,
					headers: {
						...this._headers(),
						...(payload ? { 'Content-Type': 'application/json', 'Content-Length': payload.length } : {}),
					},
				},
				(response) => {
					const chunks = []
					let size = 0
					response.on('data', (chunk) => {
						size += chunk.length
						if (size <= kLargestReply) chunks.push(chunk)
					})
					response.on('end', () => {
						let body = null
						try {
							body = JSON.parse(Buffer.concat(chunks).toString('utf8'))
						} catch {
							body = null
						}
						resolve({ status: response.statusCode, body, generation })
					})
					response.on('error', reject)
				},
			)
			request.on('timeout', () => request.destroy(new Error(`no answer from ${authority(this.host, this.port)}`)))
			request.on('error', (error) =>
				reject(new Error(error.code ? network_cause(error, this.host, this.port) : error.message)),
			)
			request.end(payload ?? undefined)
		})
	}
}

module.exports = { Program, is_kinewipe_state, kPortStates }
