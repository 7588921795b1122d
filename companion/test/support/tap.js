'use strict'
// A TCP relay on loopback in front of the program that writes down every
// HTTP request passing through (method, path, body) with the status of its
// answer, and passes the bytes on, the event stream's included. Only the
// Host header is rewritten, to the program's own port, so that the program
// sees the request as sent to it; and a request whose path is in `older` goes
// on to a path no program has, as to a program older than that route.

const net = require('node:net')

// Cuts a stream into HTTP messages (head, then a Content-Length body) and
// hands each to `take`, until `take` says the stream is upgraded; what
// follows then goes to `after`.
function messages(take, after = () => {}) {
	let pending = Buffer.alloc(0)
	let upgraded = false
	return {
		feed(chunk) {
			if (upgraded) return after(chunk)
			pending = Buffer.concat([pending, chunk])
			for (;;) {
				const end = pending.indexOf('\r\n\r\n')
				if (end < 0) return
				const head = pending.subarray(0, end).toString('latin1')
				const length = Number(head.match(/\r\ncontent-length:\s*(\d+)/i)?.[1] ?? 0)
				if (pending.length < end + 4 + length) return
				const body = pending.subarray(end + 4, end + 4 + length)
				pending = pending.subarray(end + 4 + length)
				if (take(head, body)) {
					upgraded = true
					if (pending.length) after(pending)
					return
				}
			}
		},
	}
}

class Tap {
	constructor(targetPort) {
		this.targetPort = targetPort
		this.older = []
		this.requests = []
		this.sockets = new Set()
		this.server = net.createServer((client) => this._relay(client))
	}

	static async start(targetPort) {
		const tap = new Tap(targetPort)
		await new Promise((resolve) => tap.server.listen(0, '127.0.0.1', resolve))
		tap.port = tap.server.address().port
		return tap
	}

	_relay(client) {
		const program = net.connect(this.targetPort, '127.0.0.1')
		this.sockets.add(client).add(program)
		const unanswered = []
		// The answers, read until the event stream's upgrade.
		const answers = messages((head) => {
			const status = Number(head.split(' ')[1])
			const request = unanswered.shift()
			if (request) request.status = status
			return status === 101
		})
		program.on('data', (chunk) => {
			client.write(chunk)
			answers.feed(chunk)
		})
		program.on('close', () => client.destroy())
		program.on('error', () => client.destroy())
		client.on('close', () => program.destroy())
		client.on('error', () => program.destroy())
		const requests = messages((head, body) => {
			const [method, path] = head.split(' ')
			const request = { method, path, body: body.toString('utf8'), status: null }
			this.requests.push(request)
			unanswered.push(request)
			let rewritten = head.replace(/\r\nhost:[^\r]*/i, `\r\nHost: 127.0.0.1:${this.targetPort}`)
			if (this.older.some((pattern) => pattern.test(path))) rewritten = rewritten.replace(path, '/api/no-such-route')
			program.write(Buffer.concat([Buffer.from(`${rewritten}\r\n\r\n`, 'latin1'), body]))
			return /\r\nupgrade:\s*websocket/i.test(head)
		}, (rest) => program.write(rest))
		client.on('data', (chunk) => requests.feed(chunk))
	}

	// The requests other than GETs, from the `from`th on, once all are answered.
	async posts(from = 0) {
		const posts = () => this.requests.slice(from).filter((r) => r.method !== 'GET')
		for (let i = 0; i < 500 && posts().some((r) => r.status === null); i++) await new Promise((r) => setTimeout(r, 10))
		return posts()
	}

	close() {
		for (const socket of this.sockets) socket.destroy()
		return new Promise((resolve) => this.server.close(resolve))
	}
}

module.exports = { Tap }
